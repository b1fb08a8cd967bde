#include "platform/ui/ConsoleUserInterface.h"
#include "platform/ui/QtUserInterface.h"
#include "startup/ApplicationStart.h"
#include "startup/MainDbSetup.h"
#include "startup/ProgramRoads.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    // The whole command line belongs to the program; Qt never sees it.
    const QString commandLine = ApplicationStart::commandLineOf(argc, argv);
    ApplicationStart::keepQtNoticesQuiet();

    QCoreApplication::setApplicationName(QStringLiteral("VelodrixDbSetup"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velodrix"));
    const ApplicationStart::Application application = ApplicationStart::createApplication(argv[0]);

    // Without a display the program still does its unattended work, on the console.
    std::unique_ptr<platform::ui::UserInterface> ui;
    if (application.hasDisplay)
        ui = std::make_unique<platform::ui::QtUserInterface>();
    else
        ui = std::make_unique<platform::ui::ConsoleUserInterface>();
    const platform::ui::ScopedUserInterface installed(*ui);

    ProgramRoads roads;
    const MainDbSetup::Outcome outcome = MainDbSetup::Main(commandLine, roads);
    if (outcome.windowOpen) {
        const int closed = QApplication::exec();
        return outcome.exitCode != MainDbSetup::kExitOk ? outcome.exitCode : closed;
    }
    return outcome.exitCode;
}
