/*
 * Implements the memory-held Outlook. Items are built from a property map. Inspectors announce new
 * windows to the handlers connected to them. The explorer starts with a visible Standard bar.
 * Opening an item creates its window, lets the caller prepare it and only then announces it, so
 * handlers see the window as prepared. Members an Outlook-like host lacks, and properties an item
 * does not hold, throw OfficeError kNoSuchMember naming the member.
 */
#include "platform/officemodel/InMemoryOutlook.h"

#include "platform/officemodel/OfficeError.h"

#include <QFile>

namespace platform::officemodel {

namespace {

[[noreturn]] void noSuchMember(const QString& name)
{
    throw OfficeError(OfficeError::kNoSuchMember, QStringLiteral("Object doesn't support this property or method: %1").arg(name));
}

// The address block as Outlook composes it: street, then postal code and city.
QString addressText(const MemoryItem::Address& address)
{
    // Street S, postal code P and city C give "S\r\nP C". With P empty, the join gives " C", which
    // is trimmed to "C". An address with every part empty gives an empty text.
    QStringList lines;
    if (!address.street.isEmpty())
        lines << address.street;
    const QString place = QStringList{address.postalCode, address.city}.join(u' ').trimmed();
    if (!place.isEmpty())
        lines << place;
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

MemoryItem::MemoryItem(int itemClass, QString typeName, QMap<QString, QString> properties)
    : m_class(itemClass), m_typeName(std::move(typeName)), m_properties(std::move(properties))
{
}

// A mail holds only Subject and EntryID, so reading any contact property on it throws
// kNoSuchMember.
std::shared_ptr<MemoryItem> MemoryItem::mail(const QString& subject, const QString& entryId)
{
    return std::make_shared<MemoryItem>(kMailItem, QStringLiteral("MailItem"),
                                        QMap<QString, QString>{{QStringLiteral("Subject"), subject},
                                                               {QStringLiteral("EntryID"), entryId}});
}

// Subject, FullName and ContactName all take the full name. Each address is stored both as
// composed text and by its parts. The text is composed once here, so changing a part later through
// setProperty leaves it as it was.
std::shared_ptr<MemoryItem> MemoryItem::contact(const QString& fullName, const QString& entryId, const Address& home,
                                                const Address& business)
{
    return std::make_shared<MemoryItem>(kContactItem, QStringLiteral("ContactItem"),
                                        QMap<QString, QString>{
                                            {QStringLiteral("Subject"), fullName},
                                            {QStringLiteral("EntryID"), entryId},
                                            {QStringLiteral("FullName"), fullName},
                                            {QStringLiteral("ContactName"), fullName},
                                            {QStringLiteral("HomeAddress"), addressText(home)},
                                            {QStringLiteral("HomeAddressStreet"), home.street},
                                            {QStringLiteral("HomeAddressPostalCode"), home.postalCode},
                                            {QStringLiteral("HomeAddressCity"), home.city},
                                            {QStringLiteral("BusinessAddress"), addressText(business)},
                                            {QStringLiteral("BusinessAddressStreet"), business.street},
                                            {QStringLiteral("BusinessAddressPostalCode"), business.postalCode},
                                            {QStringLiteral("BusinessAddressCity"), business.city},
                                        });
}

QString MemoryItem::property(const QString& name) const
{
    const auto found = m_properties.constFind(name);
    if (found == m_properties.constEnd())
        noSuchMember(name);
    return *found;
}

// Writes one key=value line per property, in UTF-8 and in QMap key order, replacing any earlier
// file. Composed addresses hold \r\n, so they spread over several lines. A path that cannot be
// opened throws kInvalidCall and is not recorded.
void MemoryItem::SaveAs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("Cannot save the item as %1: %2").arg(path, file.errorString()));
    for (auto it = m_properties.constBegin(); it != m_properties.constEnd(); ++it)
        file.write((it.key() + u'=' + it.value() + u'\n').toUtf8());
    m_savedAs << path;
}

// Same scheme as a button's handlers: ids only grow, and the callback holds a weak pointer, so it
// does nothing once the inspectors are gone.
Subscription MemoryInspectors::onNewInspector(NewInspectorHandler handler)
{
    const int id = m_nextHandler++;
    m_handlers.emplace(id, std::move(handler));
    return Subscription([self = weak_from_this(), id] {
        if (const auto inspectors = self.lock())
            inspectors->m_handlers.erase(id);
    });
}

// The copy lets a handler connect or disconnect handlers while the announcement runs. Handlers
// added during it are not called this time.
void MemoryInspectors::announce(const std::shared_ptr<MemoryInspector>& inspector)
{
    const auto handlers = m_handlers;
    for (const auto& [id, handler] : handlers)
        handler(inspector);
}

// Bars are hidden when made, so the Standard bar is shown at once, as a main window's bar would
// be.
MemoryExplorer::MemoryExplorer()
{
    m_bars->Add(QStringLiteral("Standard"), kBarTop)->setVisible(true);
}

// noSuchMember never returns, so the function needs no return statement.
std::shared_ptr<officemodel::Documents> MemoryOutlook::documents()
{
    noSuchMember(QStringLiteral("documents"));
}

std::shared_ptr<Document> MemoryOutlook::activedocument()
{
    noSuchMember(QStringLiteral("activedocument"));
}

// The window is not kept by the application. It lives as long as the caller or a handler holds it.
std::shared_ptr<MemoryInspector> MemoryOutlook::open(const std::shared_ptr<Item>& item,
                                                     const std::function<void(MemoryInspector&)>& prepare)
{
    auto inspector = std::make_shared<MemoryInspector>(item);
    if (prepare)
        prepare(*inspector);
    m_inspectors->announce(inspector);
    return inspector;
}

}  // namespace platform::officemodel
