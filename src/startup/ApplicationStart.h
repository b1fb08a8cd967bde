#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

class QApplication;

// How the program sets itself up before Main runs.
namespace ApplicationStart {

// The command line as the program's one text: the arguments after the
// program's name joined with single blanks, exactly as passed. Taken from
// argv itself, before Qt could take options of its own (-reverse, -style X)
// out of it.
QString commandLineOf(int argc, char** argv);

// Keeps Qt's own notices (such as "XDG_RUNTIME_DIR not set") off the
// program's output; critical and fatal messages still pass.
void keepQtNoticesQuiet();

// The name of the program's menu entry (nl.velodrix.DbSetup.desktop), which is
// also the name of its icon in the icon theme.
inline constexpr char kDesktopFileName[] = "nl.velodrix.DbSetup";

// Gives the windows the program's icon and ties them to the menu entry, so that
// taskbars and window lists show them as that entry. Needs the application object.
void setDesktopIdentity();

// Installs Qt's own texts (the standard buttons of the message boxes, the file
// dialogs) in Dutch, the language of the program's texts, for as long as the
// translator lives. Without the translation files (Debian's qt6-translations-l10n)
// Qt keeps its English texts: the program works all the same.
std::unique_ptr<QTranslator> installToolkitTranslations();

struct Application {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QTranslator> toolkitTexts;
    bool hasDisplay = false;  // false: work on the console, show no window
};

// The application object, on the display when one can be opened and on the
// offscreen platform otherwise (a display that cannot be opened is no display:
// DISPLAY naming no server, QT_QPA_PLATFORM=xcb without DISPLAY), with the
// desktop identity and Qt's texts above. Qt gets none of the program's arguments.
Application createApplication(const char* programName);

}  // namespace ApplicationStart
