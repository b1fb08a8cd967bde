#pragma once

#include "startup/StartupRoads.h"

#include <memory>

class frmDbSetup;

// The roads of the program itself. The setup window lives as long as this object.
class ProgramRoads final : public StartupRoads {
public:
    ProgramRoads();
    ~ProgramRoads() override;

    bool showSetupWindow(const std::optional<DbPreset>& preset) override;
    std::unique_ptr<AddinRegistrar> createConnect() override;

private:
    std::unique_ptr<frmDbSetup> m_window;
};
