/*
 * Setup window with three groups. The first sets how the application starts, which is stored in
 * the user profile. The second chooses the database and where its images live, the image location
 * being stored in that database through m_settings. The third registers or unregisters add-ins.
 * The constructor builds the widgets, connects each button to its handler and calls Form_Load to
 * read the stored start option. fncSetDb opens a database and swaps it into m_dbConnection, and
 * fncGetLocation then reads the stored document path. m_settings is pointed at m_dbConnection by
 * fncSetDb and detached before that connection is replaced or the window goes away.
 */
#include "startup/frmDbSetup.h"

#include "data/ConnectionStrings.h"
#include "office/clsConnect.h"
#include "platform/db/DbError.h"
#include "platform/profile/ProfileStore.h"
#include "platform/registry/CurrentUser.h"
#include "platform/ui/UserInterface.h"
#include "startup/ComDlg.h"
#include "startup/ModBrowseFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ui = platform::ui;

namespace {

// Profile key and section under kStartOptionApplication; Form_Load reads the value and
// cmdSetStartOptions_Click writes it.
const QString kShowInSysTray = QStringLiteral("ShowInSysTray");
const QString kSettingsSection = QStringLiteral("Settings");

// The numeric value of a stored text as the classic Val read it: the number at
// its start, 0 when it does not start with one.
double numericValue(const QString& text)
{
    // Built once and reused. Examples: "1" gives 1, " 2abc" gives 2, ".5" gives 0.5, "1e3x" gives
    // 1000, and "abc", "" or a lone "-" give 0.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// Sets the object name and returns the same pointer, so creation and naming fit in one expression.
template <typename Widget>
Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    return named(new QPushButton(text, parent), name);
}

}  // namespace

frmDbSetup::frmDbSetup(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Velodrix Addin setup"));
    // Wide enough for about 48 average characters of the window's font.
    const int textWidth = fontMetrics().averageCharWidth() * 48;

    auto* frmStartOptions = named(new QGroupBox(QStringLiteral("Start options"), this), QStringLiteral("frmStartOptions"));
    optSysTray = named(new QRadioButton(QStringLiteral("Systray"), frmStartOptions), QStringLiteral("optSysTray"));
    optNormal = named(new QRadioButton(QStringLiteral("Normal"), frmStartOptions), QStringLiteral("optNormal"));
    auto* cmdSetStartOptions = button(QStringLiteral("cmdSetStartOptions"), QStringLiteral("Set"), frmStartOptions);
    cmdSetStartOptions->setToolTip(QStringLiteral("Store how the Velodrix application starts"));
    auto* startRow = new QHBoxLayout(frmStartOptions);
    startRow->addWidget(optSysTray);
    startRow->addWidget(optNormal);
    startRow->addStretch();
    startRow->addWidget(cmdSetStartOptions);

    auto* frmDb = named(new QGroupBox(QStringLiteral("Database setup"), this), QStringLiteral("frmDbSetup"));
    auto* lblCurrent = named(new QLabel(QStringLiteral("Database location"), frmDb), QStringLiteral("lblCurrent"));
    txtCurrentLocation = named(new QLineEdit(frmDb), QStringLiteral("txtCurrentLocation"));
    txtCurrentLocation->setReadOnly(true);  // a database is chosen with "Select database"
    txtCurrentLocation->setMinimumWidth(textWidth);
    auto* cmdSelectNew = button(QStringLiteral("cmdSelectNew"), QStringLiteral("Select database"), frmDb);
    auto* lblImageDir = named(new QLabel(QStringLiteral("Images locations"), frmDb), QStringLiteral("lblImageDir"));
    txtDir = named(new QLineEdit(frmDb), QStringLiteral("txtDir"));
    txtDir->setMinimumWidth(textWidth);
    // Opens the folder browser; the folder it returns is stored only when "Set" is clicked.
    auto* Command1 = button(QStringLiteral("Command1"), QStringLiteral("Select directory"), frmDb);
    // "Set" stores the images location: it stands in that row (and comes next in the tab order).
    auto* cmdSetNew = button(QStringLiteral("cmdSetNew"), QStringLiteral("Set"), frmDb);
    cmdSetNew->setToolTip(QStringLiteral("Store the images location in this database"));
    auto* lblType = named(new QLabel(QStringLiteral("Type of database"), frmDb), QStringLiteral("lblType"));
    cmbType = named(new QComboBox(frmDb), QStringLiteral("cmbType"));
    cmbType->addItem(QStringLiteral("msAccess"));
    lblCurrent->setBuddy(txtCurrentLocation);
    lblImageDir->setBuddy(txtDir);
    lblType->setBuddy(cmbType);
    auto* dbGrid = new QGridLayout(frmDb);
    dbGrid->addWidget(lblCurrent, 0, 0);
    dbGrid->addWidget(txtCurrentLocation, 0, 1);
    dbGrid->addWidget(cmdSelectNew, 0, 2);
    dbGrid->addWidget(lblImageDir, 1, 0);
    dbGrid->addWidget(txtDir, 1, 1);
    dbGrid->addWidget(Command1, 1, 2);
    dbGrid->addWidget(cmdSetNew, 1, 3);
    dbGrid->addWidget(lblType, 2, 0);
    dbGrid->addWidget(cmbType, 2, 1, Qt::AlignLeft);
    dbGrid->setColumnStretch(1, 1);

    auto* frmAddIn = named(new QGroupBox(QStringLiteral("Velodrix Add-Inn's"), this), QStringLiteral("frmAddIn"));
    optAll = named(new QRadioButton(QStringLiteral("All"), frmAddIn), QStringLiteral("optAll"));
    optSingles = named(new QRadioButton(QStringLiteral("Singles"), frmAddIn), QStringLiteral("optSingles"));
    frmSingles = named(new QGroupBox(QStringLiteral("Singles"), frmAddIn), QStringLiteral("frmSingles"));
    // Each box's text doubles as the application name passed to Register and UnRegister.
    const std::array<QString, 6> applications{QStringLiteral("Word"),   QStringLiteral("Excel"),
                                              QStringLiteral("PowerPoint"), QStringLiteral("Access"),
                                              QStringLiteral("Outlook"), QStringLiteral("FrontPage")};
    auto* singlesGrid = new QGridLayout(frmSingles);
    // Box i goes to row i / 3 and column i % 3, so the fourth box (i = 3) starts the second row.
    // Object names count from 1, so i = 0 is chkSingle1.
    for (std::size_t i = 0; i < chkSingle.size(); ++i) {
        chkSingle[i] = named(new QCheckBox(applications[i], frmSingles), QStringLiteral("chkSingle%1").arg(i + 1));
        singlesGrid->addWidget(chkSingle[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    auto* cmdRegister = button(QStringLiteral("cmdRegister"), QStringLiteral("Register"), frmAddIn);
    auto* cmdUnRegister = button(QStringLiteral("cmdUnRegister"), QStringLiteral("Unregister"), frmAddIn);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(optAll);
    choiceRow->addWidget(optSingles);
    choiceRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cmdRegister);
    buttonRow->addWidget(cmdUnRegister);
    auto* addInColumn = new QVBoxLayout(frmAddIn);
    addInColumn->addLayout(choiceRow);
    addInColumn->addWidget(frmSingles);
    addInColumn->addLayout(buttonRow);

    auto* column = new QVBoxLayout(this);
    column->addWidget(frmStartOptions);
    column->addWidget(frmDb);
    column->addWidget(frmAddIn);

    // "All" at first; the single applications count only with "Singles".
    optAll->setChecked(true);
    // The enabled state of the Singles group then follows optSingles: it is disabled while "All"
    // is checked.
    frmSingles->setEnabled(false);
    connect(optSingles, &QRadioButton::toggled, frmSingles, &QWidget::setEnabled);

    connect(cmdSelectNew, &QPushButton::clicked, this, &frmDbSetup::cmdSelectNew_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDbSetup::Command1_Click);
    connect(cmdSetNew, &QPushButton::clicked, this, &frmDbSetup::cmdSetNew_Click);
    connect(cmdSetStartOptions, &QPushButton::clicked, this, &frmDbSetup::cmdSetStartOptions_Click);
    connect(cmdRegister, &QPushButton::clicked, this, &frmDbSetup::cmdRegister_Click);
    connect(cmdUnRegister, &QPushButton::clicked, this, &frmDbSetup::cmdUnRegister_Click);

    // The stored start option is read before adjustSize, so the window is sized with its final
    // contents.
    Form_Load();
    adjustSize();
}

frmDbSetup::~frmDbSetup()
{
    // Detaches m_settings so that it does not point at m_dbConnection as the window goes away.
    m_settings.setDbConnection(nullptr);
}

void frmDbSetup::Form_Load()
{
    // With no stored value the default "0" selects Normal. Any text whose numericValue is not
    // zero, such as "1" or "2.5", selects Systray, while "0", "" or "yes" select Normal.
    const QString stored =
        platform::profile::getSetting(kStartOptionApplication, kSettingsSection, kShowInSysTray, QStringLiteral("0"));
    if (numericValue(stored) != 0)
        optSysTray->setChecked(true);
    else
        optNormal->setChecked(true);
}

qint32 frmDbSetup::fncSetDb(const QString& prmDbPath, const QString& prmType)
{
    // An empty path changes nothing. Every path through this function returns 0.
    if (prmDbPath.isEmpty())
        return 0;
    // The new database is opened before the current one is closed, so that
    // one that cannot be opened leaves the window as it was.
    const ConnectionStrings::OpenArguments arguments = ConnectionStrings::setupWindow(prmDbPath, prmType);
    platform::db::Connection opened;
    try {
        opened.open(arguments.connectionString, arguments.user, arguments.password);
    } catch (const platform::db::DbError& error) {
        ui::current().msgBox(QStringLiteral("De database %1 kan niet worden geopend: %2").arg(prmDbPath, error.description()),
                             ui::style::kExclamation);
        return 0;
    }
    // Runs only after a successful open. The type list shows its first (and only) entry whatever
    // prmType was.
    txtCurrentLocation->setText(prmDbPath);
    cmbType->setCurrentIndex(0);
    // The settings are detached first, the old connection is closed, the opened one is moved in,
    // and the settings are attached again, so they never point at a closed or moved-from
    // connection.
    m_settings.setDbConnection(nullptr);
    if (m_dbConnection.state() == platform::db::Connection::kStateOpen)
        m_dbConnection.close();
    m_dbConnection = std::move(opened);
    m_settings.setDbConnection(&m_dbConnection);
    // An empty argument makes fncGetLocation read the stored path from the newly opened database.
    fncGetLocation(QString());
    return 0;
}

qint32 frmDbSetup::fncGetLocation(const QString& prmLocation)
{
    // A non-empty argument is shown as it is, without reading the database. Otherwise
    // Storage/DocumentPath is read, and a failed read shows an empty text. Every path returns 0.
    if (!prmLocation.isEmpty()) {
        txtDir->setText(prmLocation);
        return 0;
    }
    QString location;
    if (!m_settings.GetSetting(QStringLiteral("Storage"), QStringLiteral("DocumentPath"), location, true))
        location.clear();
    txtDir->setText(location);
    return 0;
}

void frmDbSetup::cmdSelectNew_Click()
{
    QString chosen;
    // The filter has the single entry "*.mdb". Passing the current database file as the start
    // folder makes fncShowOpen start in that file's folder. A cancel leaves chosen empty, and then
    // nothing happens.
    ComDlg::fncShowOpen(chosen, ComDlg::fncFilterEntry(QStringLiteral("*.mdb"), QStringLiteral("*.mdb")),
                        txtCurrentLocation->text(), QStringLiteral("Selecteer de database"), this);
    if (!chosen.isEmpty())
        fncSetDb(chosen, QString());  // a chosen file is opened without the password
}

void frmDbSetup::Command1_Click()
{
    const QString folder =
        ModBrowseFolder::fncBrowseForFolder(this, QStringLiteral("Selecteer de map waarin de mappen met images zich bevinden"));
    // A cancelled browser returns the empty text, which leaves txtDir unchanged.
    if (!folder.isEmpty())
        txtDir->setText(folder);
}

void frmDbSetup::cmdSetNew_Click()
{
    // Nothing is reported, neither success nor failure.
    try {
        // The result of SetSetting is ignored, and a DbError is swallowed.
        m_settings.SetSetting(QStringLiteral("Storage"), QStringLiteral("DocumentPath"), txtDir->text());
    } catch (const platform::db::DbError&) {
    }
}

void frmDbSetup::cmdSetStartOptions_Click()
{
    // Writes "1" or "0", which Form_Load reads back through numericValue.
    platform::profile::saveSetting(kStartOptionApplication, kSettingsSection, kShowInSysTray,
                                   optSysTray->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmDbSetup::forEachChosenApplication(const std::function<void(const QString&)>& action)
{
    // Registration reports nothing; only a registry store that cannot be used
    // at all is said, since then nothing was registered.
    try {
        // With "All" the action runs once, with the empty name that stands for every application.
        // With "Singles" it runs once for each checked box, using the box's text. A StoreError
        // ends the loop, so boxes after the failing one are not handled.
        if (optAll->isChecked()) {
            action(QString());
            return;
        }
        for (QCheckBox* box : chkSingle)
            if (box->isChecked())
                action(box->text());
    } catch (const platform::registry::StoreError& error) {
        ui::current().msgBox(error.description(), ui::style::kExclamation);
    }
}

void frmDbSetup::cmdRegister_Click()
{
    // Each click creates its own clsConnect, which lives only for this call.
    clsConnect connect;
    forEachChosenApplication([&](const QString& application) { connect.Register(application); });
}

void frmDbSetup::cmdUnRegister_Click()
{
    clsConnect connect;
    forEachChosenApplication([&](const QString& application) { connect.UnRegister(application); });
}
