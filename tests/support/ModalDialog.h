#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

// Acts on the next modal dialog the code under test opens, from inside that
// dialog's own event loop, as a user would: the dialog is really shown and
// really accepted or rejected. seen() tells whether it came.
template <typename Dialog>
class WhenModalDialog {
public:
    explicit WhenModalDialog(std::function<void(Dialog&)> action)
        : m_state(std::make_shared<State>())
    {
        m_state->action = std::move(action);
        poll(m_state, 500);
    }
    bool seen() const { return m_state->seen; }

private:
    struct State {
        std::function<void(Dialog&)> action;
        bool seen = false;
    };

    static void poll(const std::shared_ptr<State>& state, int triesLeft)
    {
        QTimer::singleShot(triesLeft == 500 ? 0 : 10, [state, triesLeft] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
                state->seen = true;
                state->action(*dialog);
            } else if (triesLeft > 0) {
                poll(state, triesLeft - 1);
            }
        });
    }

    std::shared_ptr<State> m_state;
};

}  // namespace testsupport
