#include "startup/ApplicationStart.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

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

void setDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(kDesktopFileName))));
}

std::unique_ptr<QTranslator> installToolkitTranslations()
{
    auto translator = std::make_unique<QTranslator>();
    // Ignore and continue: a missing file leaves Qt's English texts.
    if (!translator->load(QStringLiteral("qtbase_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

Application createApplication(const char* programName)
{
    // QApplication keeps references to argc and argv for its whole life.
    static QByteArray name = programName;
    static QByteArray platformOption = "-platform";
    static QByteArray platforms = platformList().toLocal8Bit();
    // On X11 the instance part of the windows' class (WM_CLASS) is the name of
    // the menu entry, by which taskbars find the entry (the class part stays
    // the application's name).
    static QByteArray nameOption = "-name";
    static QByteArray instance = kDesktopFileName;
    static std::vector<char*> argv{name.data(), platformOption.data(), platforms.data(),
                                   nameOption.data(), instance.data(), nullptr};
    static int argc = 5;

    Application application;
    application.app = std::make_unique<QApplication>(argc, argv.data());
    setDesktopIdentity();
    application.toolkitTexts = installToolkitTranslations();
    application.hasDisplay = !drawsNowhere(QGuiApplication::platformName());
    return application;
}

}  // namespace ApplicationStart
