/*
 * Picks the busy indicator that suits the interface: the frmBusy window when windows can be shown,
 * otherwise the console version.
 */
#include "startup/BusyWindow.h"

#include "platform/ui/UserInterface.h"
#include "startup/ConsoleBusyWindow.h"
#include "startup/frmBusy.h"

std::unique_ptr<BusyWindow> createBusyWindow()
{
    if (platform::ui::current().canShowWindows())
        return std::make_unique<frmBusy>();
    return std::make_unique<ConsoleBusyWindow>();
}
