// Takes a picture of the setup window with a database set, as the README shows it.
//   VelodrixSetupScreenshot OUTPUT.png DATABASE.mdb
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen); see scripts/screenshot.sh.
#include "platform/ui/ConsoleUserInterface.h"
#include "startup/ApplicationStart.h"
#include "startup/frmDbSetup.h"

#include <QApplication>
#include <QPixmap>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    ApplicationStart::keepQtNoticesQuiet();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelodrixDbSetup"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: VelodrixSetupScreenshot OUTPUT.png DATABASE.mdb\n", stderr);
        return 2;
    }
    // A database that cannot be opened is said on the console.
    platform::ui::ConsoleUserInterface console;
    const platform::ui::ScopedUserInterface installed(console);

    frmDbSetup window;
    window.fncSetDb(arguments[2], QStringLiteral("msaccess"));
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(arguments[1])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
