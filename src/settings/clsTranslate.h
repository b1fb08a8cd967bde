#pragma once

#include <QString>

#include <map>

namespace platform::db {
class Connection;
}

// Turns the Dutch texts of the user interface into the user's language and
// fills the "$%$" placeholders in them. The translations of tblTranslations
// are read into memory once; a text that is missing there is added to the
// table (asked of the user when the per-user switch says so) and the table is
// read again.
//
// Failure styles: GiveTranslation reports an error in a message box and gives
// the empty text (error 3420, an object that went away, reloads and retries a
// few times first); fncFillTranslationTable reports an error in a message box
// and keeps what it read so far.
class clsTranslate {
public:
    // How often GiveTranslation reloads and retries when its objects went away.
    static constexpr int kMaxReloadRetries = 3;

    clsTranslate() = default;
    clsTranslate(const clsTranslate&) = delete;
    clsTranslate& operator=(const clsTranslate&) = delete;

    // The connection is lent: the caller keeps it open. Nothing is loaded.
    void setDbConnection(platform::db::Connection* prmNewDb) { m_db = prmNewDb; }
    platform::db::Connection* DbConnection() const { return m_db; }
    // 1 nl, 2 uk, 3 ge, 4 fr; any other number reads and writes nl and never asks.
    void setLanguage(long prmNewLanguage) { m_language = prmNewLanguage; }
    long Language() const { return m_language; }
    // prmVariables: the placeholder values joined by "$%$".
    QString GiveTranslation(const QString& prmInput, const QString& prmVariables = {});
    // (Re)loads the table; always 0.
    long fncFillTranslationTable();

private:
    QString languageColumn() const;
    QString lookUpOrRecord(const QString& prmInput);
    QString recordMissing(const QString& prmInput);

    platform::db::Connection* m_db = nullptr;
    long m_language = 0;
    std::map<QString, QString> m_table;  // keys trimmed and lower-cased
    bool m_filled = false;
    bool m_ask = false;
};
