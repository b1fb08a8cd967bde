#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::db::localfile {

// A statement of the Access dialect, rewritten for the SQLite file that stands
// in for the Access database. One Access statement may become several SQLite
// statements (ALTER TABLE ... ADD COLUMN with several columns); they are meant
// to run as one unit.
struct TranslatedStatement {
    QStringList statements;
    // DROP INDEX name ON table: the index must belong to that table.
    std::optional<std::pair<QString, QString>> indexOnTable;
};

// Throws DbError for statements that Access rejects although SQLite would take
// them: other engines' type words (Identity, AUTO_INCREMENT, NTEXT, LONGTEXT,
// BIGINT ...) and table options after CREATE TABLE.
TranslatedStatement translateAccessSql(const QString& statement);

// Columns created or added through translateAccessSql refuse what Access
// refused (text past its width, a non-number in a number column ...). For an
// engine message of such a refusal, the message Access gave.
std::optional<QString> accessMessageOfCheck(const QString& engineMessage);

// Declared column type (as SQLite reports it) to the ado:: type code.
int adoTypeOfDeclaredType(const QString& declaredType);

}  // namespace platform::db::localfile
