#include "startup/ProgramRoads.h"

bool ProgramRoads::showSetupWindow(const std::optional<DbPreset>&)
{
    throw NotYetAvailable(QStringLiteral("Not yet available: the setup window"));
}

std::unique_ptr<AddinRegistrar> ProgramRoads::createConnect()
{
    throw NotYetAvailable(QStringLiteral("Not yet available: Office add-in registration"));
}
