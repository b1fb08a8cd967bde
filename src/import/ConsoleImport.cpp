/*
 * Starts an import between two open connections, in the import window when one can be shown and
 * otherwise on the console. The console run asks one yes/no/cancel question, then lends a
 * ConsoleImport to a TableImport as its progress sink. The engine then reports table status lines
 * and result lines back through the overrides here.
 */
#include "import/ConsoleImport.h"

#include "data/modData.h"
#include "import/TableImport.h"
#include "import/frmImport.h"
#include "platform/ui/UserInterface.h"
#include "settings/clsTranslate.h"

#include <QCoreApplication>

namespace ui = platform::ui;

void ConsoleImport::Run(platform::db::Connection& source, platform::db::Connection& target, clsTranslate* translate)
{
    clsTranslate plainTexts;
    // With no translator given, a local default one is used instead; it lives until Run returns,
    // so it outlasts the engine that holds a reference to it.
    clsTranslate& texts = translate ? *translate : plainTexts;
    const QString question = texts.GiveTranslation(
        QStringLiteral("Wilt u controleren op het al aanwezig zijn van records en deze dan overslaan?"), QString());
    const QString title = texts.GiveTranslation(QStringLiteral("Bevestigen starten import"), QString());
    const int answer = ui::current().msgBox(question, ui::style::kYesNoCancel | ui::style::kQuestion, title);
    // Cancel ends the run before anything is read; Yes and No both start the import, and only Yes
    // passes true to ImportTables.
    if (answer == ui::answer::kCancel)
        return;

    ConsoleImport console;
    TableImport engine(source, target, texts, console);
    engine.setTargetIsMySql(modData::fncIsMySql(&target));
    engine.ImportTables(answer == ui::answer::kYes);
}

void ConsoleImport::setStatusText(const QString& text, Status status)
{
    // A line per row would drown the result lines of a big table.
    if (status != Status::Row)
        ui::current().status(text);
}

void ConsoleImport::addResult(const QString& line)
{
    ui::current().status(line);
}

void ConsoleImport::processEvents()
{
    ui::current().doEvents();
}

void fncRunImport(platform::db::Connection& source, platform::db::Connection& target, clsTranslate* translate)
{
    if (!ui::current().canShowWindows()) {
        ConsoleImport::Run(source, target, translate);
        return;
    }
    frmImport window;
    window.SourceDb = &source;
    window.TargetDb = &target;
    window.setTranslate(translate);
    window.exec();
}

void ConsoleImport::rowFailed(const ImportFailure&)
{
    ui::current().msgBox(QStringLiteral("Error"), ui::style::kOkOnly, QCoreApplication::applicationName());
}
