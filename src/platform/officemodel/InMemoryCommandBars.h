/*
 * Declares the memory-held command bar types, with the members that tests and owners use beyond
 * the interfaces: click to play a user's click, deleted to see whether an object was removed, and
 * button, controls and bar to reach the concrete types. Buttons, control lists and the bars
 * collection hand weak pointers of themselves to their children or subscriptions. For that they
 * derive from enable_shared_from_this and must be owned by a shared_ptr.
 */
#pragma once

#include "platform/officemodel/CommandBars.h"

#include <map>
#include <memory>
#include <vector>

// Command bars kept in memory: the reference for whoever connects a real
// host, and what the tests look at. Bars and controls compare names and
// captions without regard to case, as the Office bars do.
namespace platform::officemodel {

class MemoryControls;
class MemoryCommandBars;

class MemoryButton final : public CommandBarButton, public std::enable_shared_from_this<MemoryButton> {
public:
    explicit MemoryButton(std::weak_ptr<MemoryControls> owner) : m_owner(std::move(owner)) {}

    QString Caption() const override;
    void setCaption(const QString& caption) override;
    int Style() const override;
    void setStyle(int style) override;
    QString Tag() const override;
    void setTag(const QString& tag) override;
    QString OnAction() const override;
    void setOnAction(const QString& onAction) override;
    QString TooltipText() const override;
    void setTooltipText(const QString& tooltip) override;
    bool Visible() const override;
    void setVisible(bool visible) override;
    bool Enabled() const override;
    void setEnabled(bool enabled) override;
    void Delete() override;
    Subscription onClick(ClickHandler handler) override;

    // What the user does: runs every connected handler.
    void click();
    bool deleted() const { return m_deleted; }
    // Sets the flag without touching the owner. MemoryControls::clear uses it when a whole bar
    // goes, since it empties its list itself.
    void markDeleted() { m_deleted = true; }

private:
    void checkAlive() const;

    // Weak, so a button does not keep its list alive.
    std::weak_ptr<MemoryControls> m_owner;
    bool m_deleted = false;
    QString m_caption;
    int m_style = 0;
    QString m_tag;
    QString m_onAction;
    QString m_tooltip;
    bool m_visible = true;
    bool m_enabled = true;
    // Ordered by id, so click runs the handlers in the order they were connected.
    std::map<int, ClickHandler> m_handlers;
    int m_nextHandler = 0;
};

class MemoryControls final : public CommandBarControls, public std::enable_shared_from_this<MemoryControls> {
public:
    int Count() const override { return static_cast<int>(m_controls.size()); }
    std::shared_ptr<CommandBarButton> Item(int index) const override;
    std::shared_ptr<CommandBarButton> Item(const QString& caption) const override;
    std::shared_ptr<CommandBarButton> Add(int type) override;

    // Counts from 1 like Item, but a bad position throws std::out_of_range from at() rather than
    // OfficeError. It returns the concrete type so a test can click the button.
    std::shared_ptr<MemoryButton> button(int index) const { return m_controls.at(static_cast<size_t>(index - 1)); }
    void remove(const MemoryButton* button);
    void clear();

private:
    std::vector<std::shared_ptr<MemoryButton>> m_controls;
};

class MemoryCommandBar final : public CommandBar {
public:
    MemoryCommandBar(std::weak_ptr<MemoryCommandBars> owner, QString name, int position);

    QString Name() const override;
    std::shared_ptr<CommandBarControls> Controls() override;
    int Position() const override;
    bool Enabled() const override;
    void setEnabled(bool enabled) override;
    bool Visible() const override;
    void setVisible(bool visible) override;
    void Delete() override;

    std::shared_ptr<MemoryControls> controls() const { return m_controls; }
    bool deleted() const { return m_deleted; }
    void markDeleted();

private:
    void checkAlive() const;

    // Weak: the collection owns the bar, not the other way round.
    std::weak_ptr<MemoryCommandBars> m_owner;
    QString m_name;
    int m_position;
    bool m_enabled = true;
    bool m_visible = false;  // a new bar stays hidden until it is shown
    bool m_deleted = false;
    // Made together with the bar, so Controls never returns empty and each bar has a list of its
    // own.
    std::shared_ptr<MemoryControls> m_controls = std::make_shared<MemoryControls>();
};

class MemoryCommandBars final : public CommandBars, public std::enable_shared_from_this<MemoryCommandBars> {
public:
    std::shared_ptr<CommandBar> Item(const QString& name) const override;
    std::shared_ptr<CommandBar> Add(const QString& name, int position) override;

    // The bar of that name, or empty.
    std::shared_ptr<MemoryCommandBar> bar(const QString& name) const;
    void remove(const MemoryCommandBar* bar);

private:
    // Kept in Add order; bar searches them in that order.
    std::vector<std::shared_ptr<MemoryCommandBar>> m_bars;
};

}  // namespace platform::officemodel
