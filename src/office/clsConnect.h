#pragma once

#include "platform/officemodel/Application.h"
#include "platform/officemodel/CommandBars.h"
#include "platform/officemodel/Subscription.h"

#include <QString>
#include <QVariant>

#include <memory>

// The connection class of the Office add-in ("VelodrixAddIn.clsConnect").
// The setup program uses its registration: Register and UnRegister write and
// remove the add-in's entries for one Office application or for all six.
// The same class carries the add-in's behaviour inside the Office host.
class clsConnect {
public:
    static inline const QString kProgId = QStringLiteral("VelodrixAddIn.clsConnect");
    static inline const QString kDescription = QStringLiteral("Velodrix Add In for Office");
    static constexpr quint32 kLoadBehavior = 3;  // load at start-up, loaded
    static constexpr quint32 kCommandLineSafe = 0;

    clsConnect() = default;
    // The host's events call back into this object: it stays where it is.
    clsConnect(const clsConnect&) = delete;
    clsConnect& operator=(const clsConnect&) = delete;

    // An empty prmApplication means all six applications. Both always return 0;
    // an unusable registry store raises platform::registry::StoreError.
    qint32 Register(const QString& prmApplication = {});
    qint32 UnRegister(const QString& prmApplication = {});

    // The add-in inside its host. The host connection attaches the host's
    // application object and adds the main button when the add-in starts, and
    // removes the buttons and detaches when it ends.
    //
    // Failure style: every step of AddMainButton, RemoveButtons,
    // AddInspectorBar, glbInspectors_NewInspector, glbButton_Click and
    // glbButton2_Click that fails is skipped and the next step runs.
    // glbOpenButton_Click traps nothing: its failures reach the host.
    // Every button tells the user when the main application did not receive
    // its request; the command file then stays in the work folder, and the
    // buttons' next command files never take its name.
    void AttachHost(std::shared_ptr<platform::officemodel::Application> host);
    void DetachHost();
    void AddMainButton();
    void RemoveButtons(const QVariant& unused = {});
    void AddInspectorBar(std::shared_ptr<platform::officemodel::CommandBars> bars);

    void glbInspectors_NewInspector(std::shared_ptr<platform::officemodel::Inspector> Inspector);
    void glbButton_Click(platform::officemodel::CommandBarButton& Ctrl, bool& CancelDefault);
    void glbButton2_Click(platform::officemodel::CommandBarButton& Ctrl, bool& CancelDefault);
    void glbOpenButton_Click(platform::officemodel::CommandBarButton& Ctrl, bool& CancelDefault);

    // The host connection may place the contacts button; its clicks then
    // reach glbButton2_Click.
    void setGlbButton2(std::shared_ptr<platform::officemodel::CommandBarButton> button);

    const std::shared_ptr<platform::officemodel::Application>& glbApplication() const { return m_application; }
    const std::shared_ptr<platform::officemodel::CommandBarButton>& glbButton() const { return m_button; }
    const std::shared_ptr<platform::officemodel::CommandBarButton>& glbButton2() const { return m_button2; }
    const std::shared_ptr<platform::officemodel::CommandBarButton>& glbOpenButton() const { return m_openButton; }
    const std::shared_ptr<platform::officemodel::CommandBar>& glbCommandBar() const { return m_commandBar; }
    const std::shared_ptr<platform::officemodel::Inspectors>& glbInspectors() const { return m_inspectors; }
    const std::shared_ptr<platform::officemodel::Inspector>& glbInspector() const { return m_inspector; }
    const std::shared_ptr<platform::officemodel::Item>& glbContactItem() const { return m_contactItem; }

private:
    using ClickMember = void (clsConnect::*)(platform::officemodel::CommandBarButton&, bool&);
    void setButton(std::shared_ptr<platform::officemodel::CommandBarButton>& member,
                   platform::officemodel::Subscription& events, ClickMember handler,
                   std::shared_ptr<platform::officemodel::CommandBarButton> button);
    void setInspectors(std::shared_ptr<platform::officemodel::Inspectors> inspectors);
    void storeWordDocument();
    void storeOutlookItems();
    // The items selected in the host's active explorer window; none when that cannot be read.
    std::vector<std::shared_ptr<platform::officemodel::Item>> selectedItems();

    std::shared_ptr<platform::officemodel::Application> m_application;
    std::shared_ptr<platform::officemodel::CommandBarButton> m_button;
    std::shared_ptr<platform::officemodel::CommandBarButton> m_button2;
    std::shared_ptr<platform::officemodel::CommandBarButton> m_openButton;
    std::shared_ptr<platform::officemodel::CommandBar> m_commandBar;
    std::shared_ptr<platform::officemodel::Inspectors> m_inspectors;
    std::shared_ptr<platform::officemodel::Inspector> m_inspector;
    std::shared_ptr<platform::officemodel::Item> m_contactItem;
    // Event connections of the members above (they end with the object).
    platform::officemodel::Subscription m_buttonEvents;
    platform::officemodel::Subscription m_button2Events;
    platform::officemodel::Subscription m_openButtonEvents;
    platform::officemodel::Subscription m_inspectorsEvents;
};
