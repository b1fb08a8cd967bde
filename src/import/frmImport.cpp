/*
 * Implements the modal import window and acts as the ImportProgress for the TableImport engine it
 * creates. A 100 ms timer started in the constructor fires after the window is shown, asks whether
 * existing rows are to be skipped, and runs the whole import synchronously inside that one tick.
 * The engine's progress calls update the label, list and bar and pump events so the window keeps
 * repainting. Closing is refused while m_running is set or while Close is still disabled.
 */
#include "import/frmImport.h"

#include "data/modData.h"
#include "import/TableImport.h"
#include "platform/ui/UserInterface.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace ui = platform::ui;

namespace {

// Controls whose names begin so have no caption to translate.
constexpr std::array<QStringView, 6> kUntranslatedPrefixes{u"cmb", u"lst", u"prg", u"img", u"ctl", u"tmr"};

// Compares the first three letters case-insensitively: "lstOutput" and "prgBar" are skipped, while
// "lblText" and "cmdClose" are translated.
bool hasTranslatedCaption(const QString& objectName)
{
    const QString prefix = objectName.left(3).toLower();
    for (QStringView untranslated : kUntranslatedPrefixes)
        if (prefix == untranslated)
            return false;
    return true;
}

// Rounds to the nearest whole unit and clamps to 0..INT_MAX because QProgressBar takes int; e.g.
// 2.5 gives 3 and -4 gives 0.
int progressUnits(double value)
{
    return static_cast<int>(std::clamp(std::llround(value), 0LL, static_cast<long long>(INT_MAX)));
}

}  // namespace

frmImport::frmImport(QWidget* parent)
    : QDialog(parent), m_lblText(new QLabel(this)), m_lstOutput(new QListWidget(this)), m_prgBar(new QProgressBar(this)),
      m_cmdClose(new QPushButton(QStringLiteral("Sluiten"), this)), m_tmrStartImport(new QTimer(this))
{
    setObjectName(QStringLiteral("frmImport"));
    setModal(true);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setWordWrap(true);
    m_lstOutput->setObjectName(QStringLiteral("lstOutput"));
    m_prgBar->setObjectName(QStringLiteral("prgBar"));
    m_prgBar->setRange(0, 100);
    m_prgBar->setValue(0);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Disabled until the run ends or is cancelled; closeEvent and reject both look at this state.
    m_cmdClose->setEnabled(false);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmImport::cmdClose_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblText);
    layout->addWidget(m_lstOutput, 1);
    layout->addWidget(m_prgBar);
    layout->addWidget(m_cmdClose, 0, Qt::AlignRight);
    resize(480, 360);

    // Enabled from the start: its first tick comes once the window is shown.
    m_tmrStartImport->setObjectName(QStringLiteral("tmrStartImport"));
    m_tmrStartImport->setInterval(100);
    connect(m_tmrStartImport, &QTimer::timeout, this, &frmImport::tmrStartImport_Timer);
    m_tmrStartImport->start();
}

frmImport::~frmImport() = default;

void frmImport::setTranslate(clsTranslate* New_Translate)
{
    m_translate = New_Translate;
    if (!m_translate)
        return;
    // The current texts serve as lookup keys, so a second call would look up texts that are
    // already translated.
    setWindowTitle(m_translate->GiveTranslation(windowTitle(), QString()));
    // findChildren searches recursively. Only labels and buttons whose names pass the prefix test
    // get new text.
    for (QObject* control : findChildren<QObject*>()) {
        if (!hasTranslatedCaption(control->objectName()))
            continue;
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(m_translate->GiveTranslation(label->text(), QString()));
        else if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(m_translate->GiveTranslation(button->text(), QString()));
    }
}

clsTranslate& frmImport::translator()
{
    // Without a set service, the member instance supplies the Dutch texts.
    return m_translate ? *m_translate : m_plainTexts;
}

void frmImport::tmrStartImport_Timer()
{
    // One run per window: no later tick may start another while this one
    // lets events run.
    m_tmrStartImport->stop();
    const QString question = translator().GiveTranslation(
        QStringLiteral("Wilt u controleren op het al aanwezig zijn van records en deze dan overslaan?"), QString());
    const QString title = translator().GiveTranslation(QStringLiteral("Bevestigen starten import"), QString());
    // Yes means skip rows already present, No means copy all of them. Cancel only enables Close.
    const int answer = ui::current().msgBox(question, ui::style::kYesNoCancel | ui::style::kQuestion, title);
    if (answer == ui::answer::kCancel) {
        m_cmdClose->setEnabled(true);
        return;
    }
    // Read here, just before the run, because TargetDb is set by the owner after construction.
    m_targetIsMySql = modData::fncIsMySql(TargetDb);
    ImportTables(answer == ui::answer::kYes);
}

void frmImport::ImportTables(bool prmSkipExisting)
{
    if (!SourceDb || !TargetDb) {
        // Nothing to copy between: the window can only be closed.
        m_cmdClose->setEnabled(true);
        return;
    }
    // m_running keeps the window from closing while the engine pumps events, even after the
    // engine's enableClose has turned Close on.
    m_running = true;
    TableImport engine(*SourceDb, *TargetDb, translator(), *this);
    engine.setTargetIsMySql(m_targetIsMySql);
    engine.ImportTables(prmSkipExisting);
    m_running = false;
}

// Imports one table without setting m_running or clearing results; closing then depends only on
// the Close button's state.
void frmImport::ImportTable(const QString& prmTable, const QString& prmKeyColumns, bool prmSkipExisting)
{
    if (!SourceDb || !TargetDb)
        return;
    TableImport engine(*SourceDb, *TargetDb, translator(), *this);
    engine.setTargetIsMySql(m_targetIsMySql);
    engine.ImportTable(prmTable, prmKeyColumns, prmSkipExisting);
}

void frmImport::cmdClose_Click()
{
    accept();
}

void frmImport::closeEvent(QCloseEvent* event)
{
    // The run cannot be left half-way; Close is there once it is over.
    if (m_running || !m_cmdClose->isEnabled())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmImport::reject()
{
    // Escape reaches QDialog::reject; the same conditions as closeEvent apply.
    if (!m_running && m_cmdClose->isEnabled())
        QDialog::reject();
}

void frmImport::clearResults()
{
    m_lstOutput->clear();
}

void frmImport::setStatusText(const QString& text, Status)
{
    m_lblText->setText(text);
}

void frmImport::setProgressMaximum(double maximum)
{
    // At least 1, so a zero total never leaves a 0..0 range, which QProgressBar shows as a busy
    // indicator.
    m_prgBar->setMaximum(std::max(1, progressUnits(maximum)));
}

void frmImport::setProgressValue(double value)
{
    // Capped at the maximum so a count past the total still shows a full bar.
    m_prgBar->setValue(std::min(progressUnits(value), m_prgBar->maximum()));
}

void frmImport::addResult(const QString& line)
{
    m_lstOutput->addItem(line);
}

void frmImport::enableClose()
{
    m_cmdClose->setEnabled(true);
}

void frmImport::processEvents()
{
    // Lets paints and clicks through during the synchronous run; closeEvent and reject guard
    // against closing meanwhile.
    QCoreApplication::processEvents();
}

void frmImport::rowFailed(const ImportFailure&)
{
    // Each reported failure waits for the user's OK in a box titled with the application name.
    // TableImport commits before calling, so no transaction stays open while it waits.
    ui::current().msgBox(QStringLiteral("Error"), ui::style::kOkOnly, QCoreApplication::applicationName());
}
