#pragma once

#include "admin/Command.h"

#include <memory>
#include <vector>

namespace admin {

// The commands of velodrix-db, in the order the help lists them.
class CommandRegistry {
public:
    CommandRegistry();

    const Command* find(const QString& name) const;
    Command* find(const QString& name);
    const std::vector<std::unique_ptr<Command>>& commands() const { return m_commands; }

private:
    std::vector<std::unique_ptr<Command>> m_commands;
};

}  // namespace admin
