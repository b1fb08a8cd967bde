#pragma once

#include <QString>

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

struct Application {
    std::unique_ptr<QApplication> app;
    bool hasDisplay = false;  // false: work on the console, show no window
};

// The application object, on the display when one can be opened and on the
// offscreen platform otherwise (a display that cannot be opened is no display:
// DISPLAY naming no server, QT_QPA_PLATFORM=xcb without DISPLAY). Qt gets
// none of the program's arguments.
Application createApplication(const char* programName);

}  // namespace ApplicationStart
