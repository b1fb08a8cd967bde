#pragma once

#include "platform/officemodel/CommandBars.h"
#include "platform/officemodel/Subscription.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The host application's objects, by the members the add-in calls on them:
// a Word-like host has documents and command bars, an Outlook-like host
// inspectors, an explorer with its selection and items. Members a host does
// not have throw OfficeError, as late-bound calls did.
namespace platform::officemodel {

// Outlook item classes.
inline constexpr int kContactItem = 40;
inline constexpr int kMailItem = 43;

// An Outlook item (mail, contact, ...): the properties the add-in reads.
class Item {
public:
    virtual ~Item() = default;
    virtual int Class() const = 0;
    // The object's type name as a late-bound language names it ("ContactItem").
    virtual QString TypeName() const = 0;
    virtual QString Subject() const = 0;
    virtual QString EntryID() const = 0;
    virtual QString ContactName() const = 0;
    virtual QString FullName() const = 0;
    virtual QString HomeAddress() const = 0;
    virtual QString HomeAddressStreet() const = 0;
    virtual QString HomeAddressPostalCode() const = 0;
    virtual QString HomeAddressCity() const = 0;
    virtual QString BusinessAddress() const = 0;
    virtual QString BusinessAddressStreet() const = 0;
    virtual QString BusinessAddressPostalCode() const = 0;
    virtual QString BusinessAddressCity() const = 0;
    virtual void SaveAs(const QString& path) = 0;
};

// The window of one item.
class Inspector {
public:
    virtual ~Inspector() = default;
    virtual std::shared_ptr<officemodel::CommandBars> CommandBars() = 0;
    virtual std::shared_ptr<Item> CurrentItem() = 0;
};

class Inspectors {
public:
    using NewInspectorHandler = std::function<void(std::shared_ptr<Inspector>)>;
    virtual ~Inspectors() = default;
    // The NewInspector event: an item window has been opened.
    virtual Subscription onNewInspector(NewInspectorHandler handler) = 0;
};

// The main window of Outlook with the items the user selected.
class Explorer {
public:
    virtual ~Explorer() = default;
    virtual std::shared_ptr<officemodel::CommandBars> CommandBars() = 0;
    // The selected items in selection order.
    virtual std::vector<std::shared_ptr<Item>> Selection() = 0;
};

class Document {
public:
    virtual ~Document() = default;
    virtual QString Name() const = 0;
    virtual void SaveAs(const QString& path) = 0;
    virtual void Close() = 0;
};

class Documents {
public:
    virtual ~Documents() = default;
    virtual int Count() const = 0;
};

class Application {
public:
    virtual ~Application() = default;
    virtual QString Name() const = 0;
    virtual std::shared_ptr<officemodel::Inspectors> Inspectors() = 0;
    // Empty for a host whose application object has no bars of its own.
    virtual std::shared_ptr<officemodel::CommandBars> CommandBars() = 0;
    virtual std::shared_ptr<Explorer> ActiveExplorer() = 0;
    virtual std::shared_ptr<officemodel::Documents> documents() = 0;
    virtual std::shared_ptr<Document> activedocument() = 0;
    virtual bool Visible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

}  // namespace platform::officemodel
