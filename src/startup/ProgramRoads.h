#pragma once

#include "startup/StartupRoads.h"

// The roads of the program itself.
class ProgramRoads final : public StartupRoads {
public:
    bool showSetupWindow(const std::optional<DbPreset>& preset) override;
    std::unique_ptr<AddinRegistrar> createConnect() override;
};
