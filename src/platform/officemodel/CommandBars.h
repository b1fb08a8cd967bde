#pragma once

#include "platform/officemodel/Subscription.h"

#include <QString>

#include <functional>
#include <memory>

// Command bars of an Office window and their controls, by the members the
// add-in calls. Every member may throw OfficeError.
namespace platform::officemodel {

inline constexpr int kControlButton = 1;  // control type of a plain button
inline constexpr int kButtonCaption = 2;  // button style: caption only
inline constexpr int kBarTop = 1;         // bar position: docked at the top

class CommandBarButton {
public:
    // Ctrl is the clicked control; a handler may set CancelDefault.
    using ClickHandler = std::function<void(CommandBarButton& Ctrl, bool& CancelDefault)>;

    virtual ~CommandBarButton() = default;
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual int Style() const = 0;
    virtual void setStyle(int style) = 0;
    virtual QString Tag() const = 0;
    virtual void setTag(const QString& tag) = 0;
    virtual QString OnAction() const = 0;
    virtual void setOnAction(const QString& onAction) = 0;
    virtual QString TooltipText() const = 0;
    virtual void setTooltipText(const QString& tooltip) = 0;
    virtual bool Visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Removes the control from its bar; the object is gone afterwards.
    virtual void Delete() = 0;
    // The Click event.
    virtual Subscription onClick(ClickHandler handler) = 0;
};

class CommandBarControls {
public:
    virtual ~CommandBarControls() = default;
    virtual int Count() const = 0;
    // By position from 1, or by caption; throws when there is no such control.
    virtual std::shared_ptr<CommandBarButton> Item(int index) const = 0;
    virtual std::shared_ptr<CommandBarButton> Item(const QString& caption) const = 0;
    virtual std::shared_ptr<CommandBarButton> Add(int type) = 0;
};

class CommandBar {
public:
    virtual ~CommandBar() = default;
    virtual QString Name() const = 0;
    virtual std::shared_ptr<CommandBarControls> Controls() = 0;
    virtual int Position() const = 0;
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool Visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void Delete() = 0;
};

class CommandBars {
public:
    virtual ~CommandBars() = default;
    // Throws when the bar does not exist.
    virtual std::shared_ptr<CommandBar> Item(const QString& name) const = 0;
    virtual std::shared_ptr<CommandBar> Add(const QString& name, int position) = 0;
};

}  // namespace platform::officemodel
