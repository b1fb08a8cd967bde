/*
 * Supplies the program's real StartupRoads: showSetupWindow creates frmDbSetup, keeps it in
 * m_window and shows it, and createConnect hands out registrars that forward to clsConnect.
 */
#include "startup/ProgramRoads.h"

#include "office/clsConnect.h"
#include "platform/ui/UserInterface.h"
#include "startup/frmDbSetup.h"

namespace {

// Adapts clsConnect to AddinRegistrar; each registrar owns its own clsConnect.
class ConnectRegistrar final : public AddinRegistrar {
public:
    void Register(const QString& prmApplication) override { m_connect.Register(prmApplication); }
    void UnRegister(const QString& prmApplication) override { m_connect.UnRegister(prmApplication); }

private:
    clsConnect m_connect;
};

}  // namespace

// Defined here, where frmDbSetup is complete, so the unique_ptr member can be created and
// destroyed.
ProgramRoads::ProgramRoads() = default;
ProgramRoads::~ProgramRoads() = default;

bool ProgramRoads::showSetupWindow(const std::optional<DbPreset>& preset)
{
    if (!platform::ui::current().canShowWindows())
        return false;
    // A second call replaces m_window and destroys the earlier window. A preset is applied before
    // the window is shown.
    m_window = std::make_unique<frmDbSetup>();
    if (preset)
        m_window->fncSetDb(preset->dbPath, preset->type);
    m_window->show();
    return true;
}

std::unique_ptr<AddinRegistrar> ProgramRoads::createConnect()
{
    return std::make_unique<ConnectRegistrar>();
}
