#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace schema {

// Message boxes that wait until a transaction has ended: a box that waits for
// the user while a transaction holds the write lock of a local database file
// would keep every other user of the file out ("database is locked"). While a
// Hold lives, messages are kept; when it ends they are shown in the order
// they came, with their own texts.
class HeldMessages {
public:
    void show(const QString& text, int style, const QString& title);

    class Hold {
    public:
        explicit Hold(HeldMessages& messages);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        HeldMessages& m_messages;
        bool m_outer;
    };

private:
    struct Message {
        QString text;
        int style;
        QString title;
    };
    std::optional<std::vector<Message>> m_held;
};

}  // namespace schema
