/*
 * Runs SQL text on a connection and turns texts and field values into SQL literals.
 * openRecordsetChecked does the work and throws. fncOpenRecordset swallows any failure into a
 * closed record set, executeSqlAccepted returns the error text, and fncExecuteSql hands the record
 * set back.
 */
#include "data/modData.h"

#include "platform/db/AdoType.h"
#include "platform/db/Command.h"
#include "platform/db/DbError.h"
#include "util/Blanks.h"

#include <QDateTime>
#include <QUuid>

#include <exception>

namespace modData {

using namespace platform::db;

// Any exception while reading the name counts as not MySQL, unlike General::fncIsAccess, which
// lets it through.
bool fncIsMySql(const Connection* connection)
{
    try {
        if (!connection)
            return false;
        return connection->property(QStringLiteral("DBMS Name")).toString().toLower() == u"mysql";
    } catch (const std::exception&) {
        return false;
    }
}

Recordset openRecordsetChecked(const QString& statement, long commandType, Connection* connection)
{
    if (!connection)
        throw DbError(errors::kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    Command command;
    command.setActiveConnection(*connection);
    command.setCommandType(static_cast<int>(commandType));
    QString text = statement;
    // MySQL reads a backslash as an escape in string literals, so each one in the whole statement
    // is doubled: C:\data becomes C:\\data.
    if (fncIsMySql(connection))
        text.replace(u'\\', QStringLiteral("\\\\"));
    command.setCommandText(text);
    return command.execute();
}

Recordset fncOpenRecordset(const QString& statement, long commandType, Connection* connection)
{
    // Ignore and continue: a failure leaves the record set closed; callers test it.
    try {
        return openRecordsetChecked(statement, commandType, connection);
    } catch (const std::exception&) {
        return {};
    }
}

bool executeSqlAccepted(const QString& statement, Connection* connection, QString* refusal)
{
    try {
        // The record set is discarded; only whether the statement ran matters, and only DbError is
        // turned into false.
        openRecordsetChecked(statement, kCommandText, connection);
        return true;
    } catch (const DbError& error) {
        if (refusal)
            *refusal = error.description();
        return false;
    }
}

// Returns -1 only for a null connection; a failing statement still returns 0, with a closed record
// set.
long fncExecuteSql(const QString& statement, Connection* connection, Recordset* recordset)
{
    if (!connection)
        return -1;
    Recordset opened = fncOpenRecordset(statement, kCommandText, connection);
    if (recordset)
        *recordset = std::move(opened);
    return 0;
}

QString fncSqlString(const QString& text, bool quoted)
{
    // An empty text becomes the bare word null whether or not quoting was asked for; otherwise
    // O'Brien gives 'O''Brien'.
    if (text.isEmpty())
        return QStringLiteral("null");
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return quoted ? u'\'' + escaped + u'\'' : escaped;
}

QString fncSqlNumber(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

namespace {

// Dates and times as every engine reads a quoted literal: ISO order, no zone.
QString isoText(const QVariant& value, const QString& fallback)
{
    // Values of any other type, a date held as text for instance, keep the fallback text.
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: return fallback;
    }
}

}  // namespace

QString fncSqlFieldValue(const Field& field)
{
    // A null value gives null before the type is looked at, so every branch below has a value.
    const QVariant value = field.value();
    if (isNull(value))
        return QStringLiteral("null");
    const QString text = trimBlanks(value.toString());
    const int type = field.type();

    if (ado::isNumberType(type))
        return fncSqlNumber(text);
    if (type == ado::kBoolean)
        return text.toLower() == u"true" ? QStringLiteral("-1") : QStringLiteral("0");
    if (ado::isTextType(type))
        return fncSqlString(text, true);
    if (type == ado::kDate || type == ado::kDbDate || type == ado::kDbTime || type == ado::kDbTimeStamp)
        return fncSqlString(isoText(value, text), true);
    // GUIDs and every other type: a quoted text is a literal on every engine,
    // where the bare text would be read as SQL.
    return fncSqlString(text, true);
}

}  // namespace modData
