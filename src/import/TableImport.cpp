#include "import/TableImport.h"

#include "data/General.h"
#include "data/modData.h"
#include "import/ImportProgress.h"
#include "import/ImportTableList.h"
#include "platform/db/AdoType.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ForwardReader.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/UserInterface.h"
#include "settings/clsTranslate.h"
#include "util/Blanks.h"
#include "util/SimpelFunc.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>
#include <memory>

using namespace platform::db;
using modData::fncOpenRecordset;
using modData::fncSqlFieldValue;
namespace ui = platform::ui;

namespace {

const QString kSeparator = QStringLiteral("$%$");

bool isBinaryType(int type)
{
    return type == ado::kBinary || type == ado::kVarBinary || type == ado::kLongVarBinary;
}

// The current source row as a one-row record set, so that its fields are
// written by the system's one literal writer.
Recordset rowRecordset(const ForwardReader& row)
{
    ResultTable table;
    table.columns = row.columns();
    table.rows.push_back(row.row());
    return Recordset(std::move(table), {}, {});
}

QString numberText(long long number)
{
    return QString::number(number);
}

}  // namespace

// The inserts of one table, in transactions of kRowsPerCommit rows; a
// transaction ends (committed) before anything waits for the user and at the
// end of the table, so that the rows written so far stay whatever happens
// next. A target that refuses transactions gets its rows one statement at a
// time, as without them.
class TableImport::Batch {
public:
    explicit Batch(Connection& target) : m_target(target) {}
    ~Batch()
    {
        try {
            commit();
        } catch (const std::exception&) {
            // The rows of the open transaction are lost with the connection.
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void beforeInsert()
    {
        if (m_transaction || m_refused)
            return;
        try {
            m_transaction = std::make_unique<Transaction>(m_target);
            m_rows = 0;
        } catch (const DbError&) {
            m_refused = true;
        }
    }
    void afterInsert()
    {
        if (m_transaction && ++m_rows >= kRowsPerCommit)
            commit();
    }
    void commit()
    {
        if (!m_transaction)
            return;
        const std::unique_ptr<Transaction> ending = std::move(m_transaction);
        ending->commit();
    }

private:
    Connection& m_target;
    std::unique_ptr<Transaction> m_transaction;
    bool m_refused = false;
    int m_rows = 0;
};

TableImport::TableImport(Connection& source, Connection& target, clsTranslate& translate, ImportProgress& progress)
    : m_source(source), m_target(target), m_translate(translate), m_progress(progress)
{
}

QString TableImport::text(const QString& dutch, const QString& values)
{
    return m_translate.GiveTranslation(dutch, values);
}

void TableImport::ImportTables(bool prmSkipExisting)
{
    m_progress.clearResults();
    for (const ImportTableEntry& entry : kImportTables)
        ImportTable(QString::fromUtf16(entry.table), QString::fromUtf16(entry.keyColumns), prmSkipExisting);
    m_progress.setStatusText(text(QStringLiteral("Importeren gereed."), QString()), ImportProgress::Status::Finished);
    m_progress.enableClose();
}

void TableImport::ImportTable(const QString& prmTable, const QString& prmKeyColumns, bool prmSkipExisting)
{
    long copied = 0;
    long present = 0;
    m_progress.setStatusText(text(QStringLiteral("Bezig met importeren van tabel '$%$'."), prmTable),
                             ImportProgress::Status::TableStarted);
    double progressValue = 0;
    m_progress.setProgressValue(progressValue);
    m_progress.processEvents();

    // The count first: the row loop below holds the source open.
    const long long total = sourceRowCount(prmTable);
    std::unique_ptr<ForwardReader> source;
    bool hasRow = false;
    try {
        source = openForwardReader(m_source, QStringLiteral("select * from ") + prmTable);
        hasRow = source->next();
    } catch (const DbError&) {
        // A source without this table (an older schema): the next table follows.
        m_progress.addResult(text(QStringLiteral("$%$, niet gelezen: de tabel ontbreekt in de bron of kan niet "
                                                 "worden geopend."),
                                  prmTable));
        m_progress.processEvents();
        return;
    }

    if (hasRow) {
        const QString columns = columnList(*source);
        m_progress.setProgressMaximum(static_cast<double>(total));

        // A lookup index over the key columns while the table is copied. It
        // may be there already, left by a run that was cut off: it is used
        // and dropped all the same.
        const QString lookupIndex = QStringLiteral("tmpImport") + prmTable;
        if (prmSkipExisting) {
            try {
                m_target.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(lookupIndex, prmTable, prmKeyColumns));
            } catch (const DbError&) {
                // Already there, or refused: the existence queries then run without it.
            }
        }

        {
            Batch batch(m_target);
            do {
                Recordset row = rowRecordset(*source);
                bool insert = true;
                if (prmSkipExisting)
                    insert = !rowIsPresent(row, prmTable, prmKeyColumns);
                // The target's schema version describes the target: a second
                // version row would leave it with two.
                if (insert && isVersionRowHeldByTarget(row, prmTable))
                    insert = false;

                if (insert) {
                    bool written = false;
                    try {
                        const QString statement = insertStatement(row, prmTable, columns);
                        batch.beforeInsert();
                        m_target.execute(statement);
                        batch.afterInsert();
                        written = true;
                    } catch (const std::exception& failure) {
                        // Reported below, once the rows before it are safe.
                        if (m_firstFailure.isEmpty())
                            m_firstFailure = QString::fromUtf8(failure.what());
                    }
                    if (!written) {
                        try {
                            batch.commit();
                        } catch (const DbError&) {
                        }
                        ui::current().msgBox(QStringLiteral("Error"), ui::style::kOkOnly,
                                             QCoreApplication::applicationName());
                    }
                    ++copied;
                } else {
                    ++present;
                }

                ++progressValue;
                m_progress.setProgressValue(progressValue);
                m_progress.setStatusText(text(QStringLiteral("Bezig met importeren van tabel '$%$'. ($%$ van $%$)"),
                                              prmTable + kSeparator + numberText(static_cast<long long>(progressValue)) +
                                                  kSeparator + numberText(total)),
                                         ImportProgress::Status::Row);
                m_progress.processEvents();

                try {
                    hasRow = source->next();
                } catch (const DbError&) {
                    // The source failed part-way: what was copied stays.
                    hasRow = false;
                }
            } while (hasRow);
        }

        if (prmSkipExisting) {
            try {
                m_target.execute(QStringLiteral("DROP INDEX %1 ON %2").arg(lookupIndex, prmTable));
            } catch (const DbError&) {
            }
        }
    }
    source.reset();

    m_progress.addResult(text(QStringLiteral("$%$, $%$ gekopieerd, $%$ al aanwezig."),
                              prmTable + kSeparator + numberText(copied) + kSeparator + numberText(present)));
    m_progress.processEvents();
}

long long TableImport::sourceRowCount(const QString& table)
{
    try {
        const std::unique_ptr<ForwardReader> count =
            openForwardReader(m_source, QStringLiteral("select count(*) from ") + table);
        if (count->next() && !isNull(count->value(0)))
            return count->value(0).toLongLong();
    } catch (const DbError&) {
    }
    return 0;
}

QString TableImport::columnList(const ForwardReader& row) const
{
    // Position 0 is the generated key, which the target numbers itself.
    QStringList names;
    for (std::size_t i = 1; i < row.columns().size(); ++i) {
        const QString& name = row.columns()[i].name;
        names << (m_targetIsMySql ? u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`'
                                  : u'[' + name + u']');
    }
    return names.join(u',');
}

QString TableImport::insertStatement(Recordset& fields, const QString& table, const QString& columnList) const
{
    QStringList values;
    for (int i = 1; i < fields.fieldCount(); ++i) {
        const Field field = fields.field(i);
        const QVariant value = field.value();
        if (isNull(value)) {
            values << QStringLiteral("NULL");
        } else if (field.type() == ado::kBoolean) {
            values << (value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (isBinaryType(field.type())) {
            // Raw bytes as a hexadecimal literal; on SQL Server in its own form.
            const QString hex = QString::fromLatin1(value.toByteArray().toHex().toUpper());
            values << (m_targetIsMySql || General::fncIsAccess(&m_target) ? QStringLiteral("X'") + hex + u'\''
                                                                     : QStringLiteral("0x") + hex);
        } else {
            QString literal = fncSqlFieldValue(field);
            if (m_targetIsMySql)
                literal.replace(u'\\', QStringLiteral("\\\\"));
            values << literal;
        }
    }
    return QStringLiteral("Insert into ") + table + QStringLiteral(" (") + columnList + QStringLiteral(") VALUES(") +
           values.join(u',') + u')';
}

bool TableImport::rowIsPresent(Recordset& fields, const QString& table, const QString& keyColumns)
{
    // Ignore and continue: a condition or query that fails finds no row, and
    // the insert that follows reports its own failure.
    try {
        QString condition;
        const short parts = SimpelFunc::fncTokenCount(keyColumns, QStringLiteral(","));
        for (short i = 1; i <= parts; ++i) {
            const QString column = trimBlanks(SimpelFunc::fncGetToken(keyColumns, i, QStringLiteral(",")));
            const Field field = fields.field(column);
            if (isNull(field.value()))
                condition += QStringLiteral(" AND ") + column + QStringLiteral(" is null ");
            else
                condition += QStringLiteral(" AND ") + column + QStringLiteral(" = ") + fncSqlFieldValue(field);
        }
        condition = condition.mid(5);
        Recordset existing = fncOpenRecordset(QStringLiteral("Select ") + keyColumns + QStringLiteral(" from ") + table +
                                                  QStringLiteral(" WHERE ") + condition,
                                              modData::kCommandText, &m_target);
        const bool found = !existing.eof();
        existing.close();
        return found;
    } catch (const std::exception&) {
        return false;
    }
}

bool TableImport::isVersionRowHeldByTarget(Recordset& fields, const QString& table)
{
    if (table.compare(QStringLiteral("tblSettings"), Qt::CaseInsensitive) != 0)
        return false;
    try {
        const QVariant section = fields.field(QStringLiteral("Section")).value();
        const QVariant key = fields.field(QStringLiteral("sKey")).value();
        if (isNull(section) || isNull(key) ||
            trimBlanks(section.toString()).compare(QStringLiteral("Build"), Qt::CaseInsensitive) != 0 ||
            trimBlanks(key.toString()).compare(QStringLiteral("DbVersion"), Qt::CaseInsensitive) != 0)
            return false;
        Recordset existing = fncOpenRecordset(
            QStringLiteral("Select Section,sKey from tblSettings WHERE Section = 'Build' AND sKey = 'DbVersion'"),
            modData::kCommandText, &m_target);
        return !existing.eof();
    } catch (const std::exception&) {
        return false;
    }
}
