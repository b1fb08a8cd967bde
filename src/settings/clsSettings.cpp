#include "settings/clsSettings.h"

#include "data/General.h"
#include "data/modData.h"
#include "platform/db/AdoType.h"
#include "platform/db/Command.h"
#include "platform/db/DbError.h"
#include "util/Blanks.h"

using namespace platform::db;
using modData::fncExecuteSql;
using modData::fncOpenRecordset;
using modData::fncSqlString;

namespace {

QString quoted(const QString& text)
{
    return fncSqlString(text, true);
}

// Apostrophes doubled, nothing else changed (an empty text stays empty).
QString escaped(const QString& text)
{
    QString result = text;
    result.replace(u'\'', QStringLiteral("''"));
    return result;
}

QString lookupStatement(const QString& Section, const QString& Key)
{
    return QStringLiteral("Select * from tblSettings where Section = ") + quoted(Section) +
           QStringLiteral(" and sKey = ") + quoted(Key);
}

bool hasColumn(Recordset& recordset, const QString& name)
{
    for (int i = 0; i < recordset.fieldCount(); ++i)
        if (recordset.field(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The work between its construction and release() is kept or undone as a
// whole on a local database file, also inside a transaction of the caller.
// On a server it does nothing: schema changes commit on their own there.
class LocalFileSavepoint {
public:
    explicit LocalFileSavepoint(Connection& db) : m_session(General::fncIsAccess(&db) ? db.session() : nullptr)
    {
        if (m_session)
            m_session->runBound(QStringLiteral("SAVEPOINT settings_key_column"), {});
    }
    ~LocalFileSavepoint()
    {
        if (!m_session)
            return;
        try {
            m_session->runBound(QStringLiteral("ROLLBACK TO settings_key_column"), {});
            m_session->runBound(QStringLiteral("RELEASE settings_key_column"), {});
        } catch (const DbError&) {
            // A file that fails here has dropped the transaction already.
        }
    }
    LocalFileSavepoint(const LocalFileSavepoint&) = delete;
    LocalFileSavepoint& operator=(const LocalFileSavepoint&) = delete;

    void release()
    {
        if (m_session)
            m_session->runBound(QStringLiteral("RELEASE settings_key_column"), {});
        m_session.reset();
    }

private:
    std::shared_ptr<Session> m_session;
};

// A text column read into a text: a null is an error the caller must see.
QString textOf(Recordset& recordset, const QString& column)
{
    const QVariant value = recordset.field(column).value();
    if (isNull(value))
        throw DbError(94, QStringLiteral("Invalid use of Null (%1)").arg(column));
    return value.toString();
}

}  // namespace

clsSettings::~clsSettings()
{
    CloseSettings();
}

void clsSettings::setDbConnection(Connection* vData)
{
    m_db = vData;
    m_conversionChecked = false;
    m_settings = Recordset();
}

void clsSettings::CloseSettings()
{
    if (m_settings.isOpen())
        m_settings.close();
}

void clsSettings::openLookup(const QString& Section, const QString& Key)
{
    m_settings = fncOpenRecordset(lookupStatement(Section, Key), modData::kCommandText, m_db);
}

long clsSettings::Id()
{
    if (!m_settings.isOpen() || m_settings.eof())
        return 0;
    long id = m_settings.field(QStringLiteral("Id")).value().toInt();
    if (id == 0) {
        m_settings.requery();
        id = m_settings.eof() ? 0 : m_settings.field(QStringLiteral("Id")).value().toInt();
    }
    return id;
}

bool clsSettings::GetSetting(const QString& Section, const QString& Key, QString& Value, bool prmClose)
{
    if (!m_db)
        return false;
    CloseSettings();
    openLookup(Section, Key);
    // Catches everything: an old settings table (column Key instead of SKey)
    // makes the lookup fail, which shows as a closed query (3704). It is
    // converted once; errors of the conversion itself reach the caller.
    if (!m_conversionChecked) {
        m_conversionChecked = true;
        if (m_settings.isOpen() && hasColumn(m_settings, QStringLiteral("Key")) &&
            hasColumn(m_settings, QStringLiteral("SKey"))) {
            finishKeyConversion();
            openLookup(Section, Key);
        }
    }
    for (int attempt = 0;; ++attempt) {
        try {
            bool found = false;
            if (!m_settings.eof()) {
                const QVariant stored = m_settings.field(QStringLiteral("Value")).value();
                Value = isNull(stored) ? QString() : trimBlanks(stored.toString());
                found = true;
            }
            if (prmClose)
                CloseSettings();
            return found;
        } catch (const DbError& error) {
            if (error.number() == errors::kObjectClosed && attempt == 0) {
                fncRenameKeyColumn();
                openLookup(Section, Key);
                continue;
            }
            Value.clear();
            return false;
        }
    }
}

bool clsSettings::GetSettingLike(const QString& Section, const QString& Key, QString& Value, QString* FullSection,
                                 QString* FullKey, bool prmClose)
{
    if (!m_db)
        return false;
    CloseSettings();
    m_settings = fncOpenRecordset(QStringLiteral("Select * from tblSettings where Section like ") + quoted(Section) +
                                      QStringLiteral(" and sKey like ") + quoted(Key),
                                  modData::kCommandText, m_db);
    bool found = false;
    if (!m_settings.eof()) {
        Value = trimBlanks(textOf(m_settings, QStringLiteral("Value")));
        if (FullSection)
            *FullSection = trimBlanks(textOf(m_settings, QStringLiteral("Section")));
        if (FullKey)
            *FullKey = trimBlanks(textOf(m_settings, QStringLiteral("sKey")));
        found = true;
    }
    if (prmClose)
        CloseSettings();
    return found;
}

bool clsSettings::readNext(QString& Value, QString* FullSection, QString* FullKey)
{
    if (!m_db || !m_settings.isOpen() || m_settings.eof())
        return false;
    m_settings.moveNext();
    if (m_settings.eof())
        return false;
    Value = textOf(m_settings, QStringLiteral("Value"));
    if (FullSection)
        *FullSection = textOf(m_settings, QStringLiteral("Section"));
    if (FullKey)
        *FullKey = textOf(m_settings, QStringLiteral("sKey"));
    return true;
}

bool clsSettings::GetNextSetting(QString& Value)
{
    return readNext(Value, nullptr, nullptr);
}

bool clsSettings::GetNextSettingLike(QString& Value, QString* FullSection, QString* FullKey)
{
    return readNext(Value, FullSection, FullKey);
}

bool clsSettings::SetSetting(const QString& Section, const QString& Key, const QString& Value)
{
    if (!m_db)
        return false;
    CloseSettings();
    m_refusal.clear();
    openLookup(Section, Key);
    const bool exists = !m_settings.eof();
    CloseSettings();

    // The write is issued as the store always wrote it; unlike the classic
    // store, a write the engine refused (a value too long for the column, a
    // NUL) gives false instead of passing for success.
    const bool access = General::fncIsAccess(m_db);
    if (exists) {
        const QString column = access ? QStringLiteral("[Value]") : QStringLiteral("Value");
        return modData::executeSqlAccepted(QStringLiteral("update tblSettings set ") + column + QStringLiteral(" = '") + escaped(Value) +
                          QStringLiteral("' WHERE  Section = ") + quoted(Section) + QStringLiteral(" and sKey = ") +
                          quoted(Key),
                      m_db, &m_refusal);
    }
    if (access || modData::fncIsMySql(m_db)) {
        const QString columns = access ? QStringLiteral("(Section,sKey,[Value])") : QStringLiteral("(Section,sKey,Value)");
        return modData::executeSqlAccepted(QStringLiteral("Insert into tblSettings ") + columns + QStringLiteral(" Values(") +
                          quoted(Section) + QStringLiteral(",'") + escaped(Key) + QStringLiteral("','") +
                          escaped(Value) + QStringLiteral("')"),
                      m_db, &m_refusal);
    }
    try {
        Command command;
        command.setActiveConnection(*m_db);
        command.setCommandText(QStringLiteral("AddToSettings"));
        command.setCommandType(Command::kStoredProcedure);
        for (const auto& [name, text] : {std::pair{QStringLiteral("Section"), Section},
                                         std::pair{QStringLiteral("Key"), Key},
                                         std::pair{QStringLiteral("Value"), Value}})
            command.appendParameter({name, ado::kChar, static_cast<int>(text.size()), text});
        m_settings = command.execute();
        CloseSettings();
        return true;
    } catch (const DbError& error) {
        m_refusal = error.description();
        return false;
    }
}

bool clsSettings::DeleteSetting(const QString& Section, const QString& Key)
{
    if (!m_db)
        return false;
    CloseSettings();
    openLookup(Section, Key);
    if (m_settings.recordCount() != 1)
        return false;
    CloseSettings();
    fncExecuteSql(QStringLiteral("Delete from tblSettings where Section = ") + quoted(Section) +
                      QStringLiteral(" and sKey = ") + quoted(Key),
                  m_db);
    return true;
}

bool clsSettings::DeleteCurrentSetting()
{
    if (!m_db || !m_settings.isOpen() || m_settings.eof())
        return false;
    const QString section = textOf(m_settings, QStringLiteral("Section"));
    const QString key = textOf(m_settings, QStringLiteral("sKey"));
    fncExecuteSql(QStringLiteral("Delete from tblSettings where Section = ") + quoted(section) +
                      QStringLiteral(" and sKey = ") + quoted(key),
                  m_db);
    return true;
}

void clsSettings::fncRenameKeyColumn()
{
    // One transaction on a local file: a run cut off inside leaves the old
    // table as it was. A server commits each schema change on its own; there
    // the next read finishes a conversion that was cut off.
    LocalFileSavepoint whole(*m_db);
    m_db->execute(QStringLiteral("ALTER TABLE tblSettings ADD COLUMN SKey TEXT(255)"));
    fncCopyColumn(QStringLiteral("tblsettings"), QStringLiteral("Key"), QStringLiteral("SKey"));
    m_db->execute(QStringLiteral("ALTER TABLE tblSettings DROP COLUMN [Key]"));
    whole.release();
}

void clsSettings::finishKeyConversion()
{
    // The table has both columns: a conversion was cut off after adding SKey
    // (or, on a server, could not drop Key). Rows that have a key in SKey
    // already, written since, are left alone.
    LocalFileSavepoint whole(*m_db);
    fncCopyColumn(QStringLiteral("tblsettings"), QStringLiteral("Key"), QStringLiteral("SKey"));
    try {
        m_db->execute(QStringLiteral("ALTER TABLE tblSettings DROP COLUMN [Key]"));
    } catch (const DbError&) {
        // Kept where the engine refuses the statement: the keys are in SKey.
    }
    whole.release();
}

void clsSettings::fncCopyColumn(const QString& table, const QString& fromColumn, const QString& toColumn)
{
    // One statement, so that it is done whole or not at all; only rows whose
    // new column is still empty.
    Session& session = *m_db->session();
    const QString to = session.quoteIdentifier(toColumn);
    session.runBound(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                         .arg(session.quoteIdentifier(table), to, session.quoteIdentifier(fromColumn)),
                     {});
}
