/*
 * Keeps a Word-like application in memory for the office object model. The application owns the
 * list of open documents and reports the last one still open as active. Each documents() call
 * hands out a collection that counts that list live. Documents hold only a weak reference back to
 * the application: closing one marks it closed and asks the application to drop it, after which
 * its members throw. Members this host lacks, and all other failures here, throw an OfficeError
 * with a classic error number.
 */
#include "platform/officemodel/InMemoryWord.h"

#include "platform/officemodel/OfficeError.h"

#include <QFile>
#include <QFileInfo>

namespace platform::officemodel {

namespace {

// Every member this host does not support ends here, so a caller asking for inspectors or an
// explorer gets the kNoSuchMember number.
[[noreturn]] void noSuchMember(const QString& name)
{
    throw OfficeError(OfficeError::kNoSuchMember, QStringLiteral("Object doesn't support this property or method: %1").arg(name));
}

}  // namespace

MemoryDocument::MemoryDocument(std::weak_ptr<MemoryWord> owner, QString name, QByteArray content)
    : m_owner(std::move(owner)), m_name(std::move(name)), m_content(std::move(content))
{
}

// Guards each public member of the document: once Close has run, Name, SaveAs and a second Close
// all throw kObjectGone.
void MemoryDocument::checkOpen() const
{
    if (m_closed)
        throw OfficeError(OfficeError::kObjectGone, QStringLiteral("The document has been closed."));
}

QString MemoryDocument::Name() const
{
    checkOpen();
    return m_name;
}

void MemoryDocument::SaveAs(const QString& path)
{
    checkOpen();
    QFile file(path);
    // A short write counts as a failure too, so the name changes and the path is recorded only
    // after the whole content was written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_content) != m_content.size())
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("Cannot save the document as %1: %2").arg(path, file.errorString()));
    // Only the file-name part is kept, so saving as /tmp/out/report.docx makes Name() return
    // report.docx; every saved path is appended in order to m_savedAs.
    m_name = QFileInfo(path).fileName();
    m_savedAs << path;
}

void MemoryDocument::Close()
{
    checkOpen();
    // The flag is set before the owner is told, and an owner already destroyed is skipped because
    // the document holds it only weakly.
    m_closed = true;
    if (const auto owner = m_owner.lock())
        owner->closed(this);
}

int MemoryDocuments::Count() const
{
    // Reads the count from the application at call time, so a collection fetched earlier still
    // reflects later opens and closes.
    const auto owner = m_owner.lock();
    if (!owner)
        throw OfficeError(OfficeError::kObjectGone, QStringLiteral("The application has ended."));
    return owner->openCount();
}

MemoryWord::MemoryWord()
{
    // Only the Standard bar is made visible; Database is added with whatever visibility the bars
    // give by default.
    m_bars->Add(QStringLiteral("Standard"), kBarTop)->setVisible(true);
    m_bars->Add(QStringLiteral("Database"), kBarTop);
}

std::shared_ptr<officemodel::Inspectors> MemoryWord::Inspectors()
{
    noSuchMember(QStringLiteral("Inspectors"));
}

std::shared_ptr<Explorer> MemoryWord::ActiveExplorer()
{
    noSuchMember(QStringLiteral("ActiveExplorer"));
}

std::shared_ptr<officemodel::Documents> MemoryWord::documents()
{
    return std::make_shared<MemoryDocuments>(weak_from_this());
}

std::shared_ptr<Document> MemoryWord::activedocument()
{
    if (m_open.empty())
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("This command is not available because no document is open."));
    // The most recently opened document still open is active; closing it makes the one opened
    // before it active again.
    return m_open.back();
}

std::shared_ptr<MemoryDocument> MemoryWord::openDocument(const QString& name, const QByteArray& content)
{
    auto document = std::make_shared<MemoryDocument>(weak_from_this(), name, content);
    m_open.push_back(document);
    return document;
}

void MemoryWord::closed(const MemoryDocument* document)
{
    // Matches by address, so only this exact document leaves the list; the object itself lives on
    // in any shared pointers callers still hold.
    std::erase_if(m_open, [&](const auto& open) { return open.get() == document; });
}

}  // namespace platform::officemodel
