#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

// The application's key/value store: one row of tblSettings per setting,
// addressed by section and key. A read leaves its query open so that the
// "next" operations can walk the further matching rows.
//
// Failure styles: GetSetting catches errors (a missing row or any failure
// gives false; an old table with a Key column is converted once). SetSetting
// gives false when the engine refused its write. Every other operation lets
// errors reach its caller as exceptions.
//
// The conversion of an old table is one transaction on a local file; on a
// server, where each schema change commits on its own, the first read of a
// store finds a conversion that was cut off (both columns there) and
// finishes it without touching rows that already have a key in SKey.
class clsSettings {
public:
    clsSettings() = default;
    ~clsSettings();
    clsSettings(const clsSettings&) = delete;
    clsSettings& operator=(const clsSettings&) = delete;

    long Id();
    bool GetSetting(const QString& Section, const QString& Key, QString& Value, bool prmClose = false);
    bool GetSettingLike(const QString& Section, const QString& Key, QString& Value, QString* FullSection = nullptr,
                        QString* FullKey = nullptr, bool prmClose = false);
    bool GetNextSetting(QString& Value);
    bool GetNextSettingLike(QString& Value, QString* FullSection = nullptr, QString* FullKey = nullptr);
    bool SetSetting(const QString& Section, const QString& Key, const QString& Value);
    // Why the engine refused the write of the last SetSetting that gave false.
    const QString& refusal() const { return m_refusal; }
    bool DeleteSetting(const QString& Section, const QString& Key);
    bool DeleteCurrentSetting();
    // Binds the store to a connection (which the caller keeps open) and starts
    // with a fresh, closed settings query.
    void setDbConnection(platform::db::Connection* vData);
    platform::db::Connection* DbConnection() const { return m_db; }
    void CloseSettings();

private:
    void fncRenameKeyColumn();
    void fncCopyColumn(const QString& table, const QString& fromColumn, const QString& toColumn);
    void finishKeyConversion();
    void openLookup(const QString& Section, const QString& Key);
    bool readNext(QString& Value, QString* FullSection, QString* FullKey);

    platform::db::Connection* m_db = nullptr;
    platform::db::Recordset m_settings;
    QString m_refusal;
    // Whether the first read looked for a conversion that was cut off.
    bool m_conversionChecked = false;
};
