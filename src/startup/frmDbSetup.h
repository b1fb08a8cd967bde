#pragma once

#include "platform/db/Connection.h"
#include "settings/clsSettings.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The setup window: the database and its document folder, the start option
// of the application, and the Office add-in registration. Every control
// carries its classic name as objectName (chkSingle1 .. chkSingle6 for the
// check box array).
class frmDbSetup final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kStartOptionApplication = QStringLiteral("Velodrix StandAlone");

    explicit frmDbSetup(QWidget* parent = nullptr);
    ~frmDbSetup() override;

    // Opens prmDbPath as the current database: with the database password
    // for type "msaccess", without it for any other type. An empty path
    // changes nothing; a database that cannot be opened is reported and the
    // previous one stays. Always 0.
    qint32 fncSetDb(const QString& prmDbPath, const QString& prmType);
    // Shows prmLocation, or else the document folder stored in the current database. Always 0.
    qint32 fncGetLocation(const QString& prmLocation = {});

    platform::db::Connection& mDbConnection() { return m_dbConnection; }

private:
    void Form_Load();
    void cmdSelectNew_Click();
    void Command1_Click();
    void cmdSetNew_Click();
    void cmdSetStartOptions_Click();
    void cmdRegister_Click();
    void cmdUnRegister_Click();
    void forEachChosenApplication(const std::function<void(const QString&)>& action);

    platform::db::Connection m_dbConnection;
    clsSettings m_settings;

    QRadioButton* optSysTray;
    QRadioButton* optNormal;
    QLineEdit* txtCurrentLocation;
    QLineEdit* txtDir;
    QComboBox* cmbType;
    QRadioButton* optAll;
    QRadioButton* optSingles;
    QGroupBox* frmSingles;
    std::array<QCheckBox*, 6> chkSingle;  // chkSingle(1) .. chkSingle(6)
};
