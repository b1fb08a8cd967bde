/*
 * Owns one instance of each command, built in the constructor in the order the help and the manual
 * page list them. find compares names exactly and returns null when none matches.
 */
#include "admin/CommandRegistry.h"

#include "admin/CreateCommand.h"
#include "admin/HistoryCommand.h"
#include "admin/ImportCommand.h"
#include "admin/SettingsCommand.h"
#include "admin/StatusCommand.h"
#include "admin/UnlockCommand.h"
#include "admin/UpgradeCommand.h"

namespace admin {

CommandRegistry::CommandRegistry()
{
    m_commands.push_back(std::make_unique<StatusCommand>());
    m_commands.push_back(std::make_unique<UpgradeCommand>());
    m_commands.push_back(std::make_unique<CreateCommand>());
    m_commands.push_back(std::make_unique<ImportCommand>());
    m_commands.push_back(std::make_unique<SettingsCommand>());
    m_commands.push_back(std::make_unique<HistoryCommand>());
    m_commands.push_back(std::make_unique<UnlockCommand>());
}

const Command* CommandRegistry::find(const QString& name) const
{
    for (const auto& command : m_commands)
        if (command->name() == name)
            return command.get();
    return nullptr;
}

Command* CommandRegistry::find(const QString& name)
{
    // The non-const overload reuses the const search. The registry holds the commands as non-const
    // objects, so removing const here is permitted.
    return const_cast<Command*>(std::as_const(*this).find(name));
}

}  // namespace admin
