#include "startup/ApplicationStart.h"

#include <QApplication>
#include <QStringList>

#include <vector>

namespace ApplicationStart {
namespace {

const QString kOffscreen = QStringLiteral("offscreen");

// Platforms that draw nowhere: a dialog there would wait for an answer that
// nobody can give.
bool drawsNowhere(const QString& platform)
{
    return platform == kOffscreen || platform == u"minimal";
}

QtMessageHandler& qtHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void programMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtHandler()(type, context, message);
}

// The platforms to try in turn: the one asked for (or the desktop's), then
// offscreen, so that a display that cannot be opened ends in the console
// instead of an abort.
QString platformList()
{
    QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (requested.isEmpty())
        requested = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QStringLiteral("xcb") : QStringLiteral("wayland;xcb");
    return requested + u';' + kOffscreen;
}

}  // namespace

QString commandLineOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(u' ');
}

void keepQtNoticesQuiet()
{
    qtHandler() = qInstallMessageHandler(programMessages);
}

Application createApplication(const char* programName)
{
    // QApplication keeps references to argc and argv for its whole life.
    static QByteArray name = programName;
    static QByteArray platformOption = "-platform";
    static QByteArray platforms = platformList().toLocal8Bit();
    static std::vector<char*> argv{name.data(), platformOption.data(), platforms.data(), nullptr};
    static int argc = 3;

    Application application;
    application.app = std::make_unique<QApplication>(argc, argv.data());
    application.hasDisplay = !drawsNowhere(QGuiApplication::platformName());
    return application;
}

}  // namespace ApplicationStart
