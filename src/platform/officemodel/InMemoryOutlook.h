/*
 * Declares the memory-held Outlook objects and the members a test uses to drive them.
 * MemoryOutlook owns one MemoryInspectors and one MemoryExplorer for its whole life. Items are
 * shared by pointer between windows and selections. Each inspector and the explorer has its own
 * MemoryCommandBars. A test plays the user's part with open, select and the item setters, and
 * checks the results through savedAs, hasHandlers and the bars.
 */
#pragma once

#include "platform/officemodel/Application.h"
#include "platform/officemodel/InMemoryCommandBars.h"

#include <QMap>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// An Outlook-like host kept in memory: items with properties, item windows
// announced to the inspectors' handlers, and a main window with a "Standard"
// bar and a selection. Its application object has no bars of its own.
namespace platform::officemodel {

// An item whose properties are named texts; reading a property it does not
// hold fails as a late-bound call on a missing member does.
class MemoryItem final : public Item {
public:
    MemoryItem(int itemClass, QString typeName, QMap<QString, QString> properties);

    // The entry id defaults to empty, but the property is still held, so EntryID returns an empty
    // text rather than throwing.
    static std::shared_ptr<MemoryItem> mail(const QString& subject, const QString& entryId = {});
    struct Address {
        QString street;
        QString postalCode;
        QString city;
    };
    // Addresses left at their default give empty parts and an empty composed text, not missing
    // properties.
    static std::shared_ptr<MemoryItem> contact(const QString& fullName, const QString& entryId,
                                               const Address& home = {}, const Address& business = {});

    int Class() const override { return m_class; }
    QString TypeName() const override { return m_typeName; }
    // Each reader goes through property, so a property taken out with removeProperty makes its
    // reader throw kNoSuchMember.
    QString Subject() const override { return property(QStringLiteral("Subject")); }
    QString EntryID() const override { return property(QStringLiteral("EntryID")); }
    QString ContactName() const override { return property(QStringLiteral("ContactName")); }
    QString FullName() const override { return property(QStringLiteral("FullName")); }
    QString HomeAddress() const override { return property(QStringLiteral("HomeAddress")); }
    QString HomeAddressStreet() const override { return property(QStringLiteral("HomeAddressStreet")); }
    QString HomeAddressPostalCode() const override { return property(QStringLiteral("HomeAddressPostalCode")); }
    QString HomeAddressCity() const override { return property(QStringLiteral("HomeAddressCity")); }
    QString BusinessAddress() const override { return property(QStringLiteral("BusinessAddress")); }
    QString BusinessAddressStreet() const override { return property(QStringLiteral("BusinessAddressStreet")); }
    QString BusinessAddressPostalCode() const override { return property(QStringLiteral("BusinessAddressPostalCode")); }
    QString BusinessAddressCity() const override { return property(QStringLiteral("BusinessAddressCity")); }
    // Writes the item's properties as text to the path.
    void SaveAs(const QString& path) override;

    // insert replaces an existing value. Setting one part of an address does not rebuild the
    // composed address.
    void setProperty(const QString& name, const QString& value) { m_properties.insert(name, value); }
    void removeProperty(const QString& name) { m_properties.remove(name); }
    // Paths in the order of the SaveAs calls that opened their file, repeats kept.
    const QStringList& savedAs() const { return m_savedAs; }

private:
    QString property(const QString& name) const;

    // kMailItem or kContactItem for items made by mail or contact; the constructor takes any
    // value.
    int m_class;
    QString m_typeName;
    QMap<QString, QString> m_properties;
    QStringList m_savedAs;
};

class MemoryInspector final : public Inspector {
public:
    // The window shares the item, so a test may keep changing the item after opening it.
    explicit MemoryInspector(std::shared_ptr<Item> item) : m_item(std::move(item)) {}
    std::shared_ptr<officemodel::CommandBars> CommandBars() override { return m_bars; }
    std::shared_ptr<Item> CurrentItem() override { return m_item; }

    std::shared_ptr<MemoryCommandBars> bars() const { return m_bars; }

private:
    std::shared_ptr<Item> m_item;
    // Each window has bars of its own, empty until prepare or a handler adds some.
    std::shared_ptr<MemoryCommandBars> m_bars = std::make_shared<MemoryCommandBars>();
};

class MemoryInspectors final : public Inspectors, public std::enable_shared_from_this<MemoryInspectors> {
public:
    Subscription onNewInspector(NewInspectorHandler handler) override;

    // Tells every handler of a newly opened window.
    void announce(const std::shared_ptr<MemoryInspector>& inspector);
    // True while any handler is still connected, that is, none of their subscriptions has been
    // ended.
    bool hasHandlers() const { return !m_handlers.empty(); }

private:
    std::map<int, NewInspectorHandler> m_handlers;
    int m_nextHandler = 0;
};

class MemoryExplorer final : public Explorer {
public:
    MemoryExplorer();
    std::shared_ptr<officemodel::CommandBars> CommandBars() override { return m_bars; }
    // Returns a copy, so a later select does not change a vector already handed out.
    std::vector<std::shared_ptr<Item>> Selection() override { return m_selection; }

    std::shared_ptr<MemoryCommandBars> bars() const { return m_bars; }
    // Replaces the whole selection; an empty vector means nothing is selected.
    void select(std::vector<std::shared_ptr<Item>> items) { m_selection = std::move(items); }

private:
    std::shared_ptr<MemoryCommandBars> m_bars = std::make_shared<MemoryCommandBars>();
    std::vector<std::shared_ptr<Item>> m_selection;
};

class MemoryOutlook final : public Application {
public:
    QString Name() const override { return QStringLiteral("Outlook"); }
    std::shared_ptr<officemodel::Inspectors> Inspectors() override { return m_inspectors; }
    // Empty, as the interface allows for a host without bars of its own. Bars are found on the
    // explorer and on each inspector instead.
    std::shared_ptr<officemodel::CommandBars> CommandBars() override { return nullptr; }
    std::shared_ptr<Explorer> ActiveExplorer() override { return m_explorer; }
    // Both throw kNoSuchMember, as a late-bound call on Outlook did.
    std::shared_ptr<officemodel::Documents> documents() override;
    std::shared_ptr<Document> activedocument() override;
    bool Visible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }

    std::shared_ptr<MemoryExplorer> explorer() const { return m_explorer; }
    std::shared_ptr<MemoryInspectors> inspectors() const { return m_inspectors; }
    // The user opens the window of an item; `prepare` may set up its bars
    // before the window is announced.
    std::shared_ptr<MemoryInspector> open(const std::shared_ptr<Item>& item,
                                          const std::function<void(MemoryInspector&)>& prepare = {});

private:
    // Created with the application, so Inspectors and ActiveExplorer return the same objects for
    // its whole life.
    std::shared_ptr<MemoryInspectors> m_inspectors = std::make_shared<MemoryInspectors>();
    std::shared_ptr<MemoryExplorer> m_explorer = std::make_shared<MemoryExplorer>();
    bool m_visible = true;
};

}  // namespace platform::officemodel
