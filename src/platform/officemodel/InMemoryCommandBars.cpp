/*
 * Implements command bars, their controls and buttons held in memory. Ownership runs downward by
 * shared pointers (the bars collection owns each bar, a bar its controls, the controls their
 * buttons) and upward by weak owner pointers. Every member of a deleted bar or button throws
 * OfficeError kObjectGone through checkAlive. Delete marks the object first, then asks its owner
 * to drop it; deleting a bar also marks every one of its buttons deleted and empties its controls.
 * Click handlers are kept by id and taken out through the Subscription that onClick returns.
 */
#include "platform/officemodel/InMemoryCommandBars.h"

#include "platform/officemodel/OfficeError.h"

#include <algorithm>

namespace platform::officemodel {

namespace {

[[noreturn]] void gone()
{
    throw OfficeError(OfficeError::kObjectGone, QStringLiteral("The object has been deleted."));
}

}  // namespace

void MemoryButton::checkAlive() const
{
    if (m_deleted)
        gone();
}

QString MemoryButton::Caption() const
{
    checkAlive();
    return m_caption;
}

void MemoryButton::setCaption(const QString& caption)
{
    checkAlive();
    m_caption = caption;
}

int MemoryButton::Style() const
{
    checkAlive();
    return m_style;
}

void MemoryButton::setStyle(int style)
{
    checkAlive();
    m_style = style;
}

QString MemoryButton::Tag() const
{
    checkAlive();
    return m_tag;
}

void MemoryButton::setTag(const QString& tag)
{
    checkAlive();
    m_tag = tag;
}

QString MemoryButton::OnAction() const
{
    checkAlive();
    return m_onAction;
}

void MemoryButton::setOnAction(const QString& onAction)
{
    checkAlive();
    m_onAction = onAction;
}

QString MemoryButton::TooltipText() const
{
    checkAlive();
    return m_tooltip;
}

void MemoryButton::setTooltipText(const QString& tooltip)
{
    checkAlive();
    m_tooltip = tooltip;
}

bool MemoryButton::Visible() const
{
    checkAlive();
    return m_visible;
}

void MemoryButton::setVisible(bool visible)
{
    checkAlive();
    m_visible = visible;
}

bool MemoryButton::Enabled() const
{
    checkAlive();
    return m_enabled;
}

void MemoryButton::setEnabled(bool enabled)
{
    checkAlive();
    m_enabled = enabled;
}

// The flag is set before the owner lets go, so whoever still holds the button sees it gone. If the
// owner no longer exists, the flag alone does it.
void MemoryButton::Delete()
{
    checkAlive();
    m_deleted = true;
    if (const auto owner = m_owner.lock())
        owner->remove(this);  // may drop the last reference: nothing after this line
}

// Ids only grow, so a disconnected handler's id is not given out again and a late Subscription
// cannot erase a newer handler. The callback captures only a weak pointer, so running it after the
// button is destroyed erases nothing.
Subscription MemoryButton::onClick(ClickHandler handler)
{
    checkAlive();
    const int id = m_nextHandler++;
    m_handlers.emplace(id, std::move(handler));
    return Subscription([self = weak_from_this(), id] {
        if (const auto button = self.lock())
            button->m_handlers.erase(id);
    });
}

// Handlers run in ascending id, which is connection order, over a copy of the map taken before the
// first call. A handler disconnected during the loop still runs this time, and one connected
// during it waits for the next click. Each handler sees cancelDefault as the earlier ones left it.
void MemoryButton::click()
{
    checkAlive();
    // A handler may disconnect handlers or delete the button while this runs.
    const auto self = shared_from_this();
    const auto handlers = m_handlers;
    bool cancelDefault = false;
    for (const auto& [id, handler] : handlers)
        handler(*this, cancelDefault);
}

// Positions count from 1: with three controls, 1 to 3 are valid, and 0 or 4 throw kInvalidCall.
std::shared_ptr<CommandBarButton> MemoryControls::Item(int index) const
{
    if (index < 1 || index > Count())
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("No control at position %1.").arg(index));
    return m_controls[static_cast<size_t>(index - 1)];
}

// Add does not keep captions unique, so the first control whose caption matches without regard to
// case is returned.
std::shared_ptr<CommandBarButton> MemoryControls::Item(const QString& caption) const
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(), [&](const auto& control) {
        return control->Caption().compare(caption, Qt::CaseInsensitive) == 0;
    });
    if (found == m_controls.end())
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("No control with the caption %1.").arg(caption));
    return *found;
}

// The new button keeps a weak pointer back to this list so its Delete can remove it. That pointer
// is empty unless this list is held by a shared_ptr, and then Delete only marks the button.
std::shared_ptr<CommandBarButton> MemoryControls::Add(int type)
{
    if (type != kControlButton)
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("Only buttons can be added here."));
    auto button = std::make_shared<MemoryButton>(weak_from_this());
    m_controls.push_back(button);
    return button;
}

void MemoryControls::remove(const MemoryButton* button)
{
    std::erase_if(m_controls, [&](const auto& control) { return control.get() == button; });
}

// The buttons are marked before the list lets go of them, so any still held elsewhere throw
// kObjectGone from then on.
void MemoryControls::clear()
{
    for (const auto& control : m_controls)
        control->markDeleted();
    m_controls.clear();
}

MemoryCommandBar::MemoryCommandBar(std::weak_ptr<MemoryCommandBars> owner, QString name, int position)
    : m_owner(std::move(owner)), m_name(std::move(name)), m_position(position)
{
}

void MemoryCommandBar::checkAlive() const
{
    if (m_deleted)
        gone();
}

QString MemoryCommandBar::Name() const
{
    checkAlive();
    return m_name;
}

std::shared_ptr<CommandBarControls> MemoryCommandBar::Controls()
{
    checkAlive();
    return m_controls;
}

int MemoryCommandBar::Position() const
{
    checkAlive();
    return m_position;
}

bool MemoryCommandBar::Enabled() const
{
    checkAlive();
    return m_enabled;
}

void MemoryCommandBar::setEnabled(bool enabled)
{
    checkAlive();
    m_enabled = enabled;
}

bool MemoryCommandBar::Visible() const
{
    checkAlive();
    return m_visible;
}

void MemoryCommandBar::setVisible(bool visible)
{
    checkAlive();
    m_visible = visible;
}

// markDeleted also marks and drops all of this bar's buttons before the bar leaves its collection.
void MemoryCommandBar::Delete()
{
    checkAlive();
    markDeleted();
    if (const auto owner = m_owner.lock())
        owner->remove(this);  // may drop the last reference: nothing after this line
}

void MemoryCommandBar::markDeleted()
{
    m_deleted = true;
    m_controls->clear();
}

std::shared_ptr<CommandBar> MemoryCommandBars::Item(const QString& name) const
{
    auto found = bar(name);
    if (!found)
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("No command bar named %1.").arg(name));
    return found;
}

// Names are unique without regard to case: adding "standard" while "Standard" exists throws
// kInvalidCall.
std::shared_ptr<CommandBar> MemoryCommandBars::Add(const QString& name, int position)
{
    if (bar(name))
        throw OfficeError(OfficeError::kInvalidCall, QStringLiteral("A command bar named %1 exists already.").arg(name));
    auto added = std::make_shared<MemoryCommandBar>(weak_from_this(), name, position);
    m_bars.push_back(added);
    return added;
}

// A linear search in Add order. Only bars still in the list are compared, since a deleted bar is
// removed from it.
std::shared_ptr<MemoryCommandBar> MemoryCommandBars::bar(const QString& name) const
{
    const auto found = std::find_if(m_bars.begin(), m_bars.end(), [&](const auto& candidate) {
        return candidate->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == m_bars.end() ? nullptr : *found;
}

void MemoryCommandBars::remove(const MemoryCommandBar* bar)
{
    std::erase_if(m_bars, [&](const auto& candidate) { return candidate.get() == bar; });
}

}  // namespace platform::officemodel
