#include "platform/ui/ConsoleUserInterface.h"
#include "platform/ui/QtUserInterface.h"
#include "startup/MainDbSetup.h"
#include "startup/ProgramRoads.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace {

// A platform plugin that draws nowhere is no display either: a dialog there
// would wait for an answer that nobody can give.
bool hasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.startsWith(QStringLiteral("offscreen")) || platform.startsWith(QStringLiteral("minimal")))
        return false;
    return !platform.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The command line is one text: the arguments joined with single blanks.
QString commandLineOf(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("VelodrixDbSetup"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velodrix"));

    // Without a display the program still does its unattended work, on the console.
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<platform::ui::UserInterface> ui;
    if (hasDisplay()) {
        app = std::make_unique<QApplication>(argc, argv);
        ui = std::make_unique<platform::ui::QtUserInterface>();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
        ui = std::make_unique<platform::ui::ConsoleUserInterface>();
    }
    const platform::ui::ScopedUserInterface installed(*ui);

    ProgramRoads roads;
    const MainDbSetup::Outcome outcome = MainDbSetup::Main(commandLineOf(QCoreApplication::arguments()), roads);
    if (outcome.windowOpen)
        return QCoreApplication::exec();
    return outcome.exitCode;
}
