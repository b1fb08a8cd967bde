/*
 * Copies every table listed in kImportTables from the source connection to the target, one table
 * at a time, and reports through ImportProgress as it goes. For each table it counts the source
 * rows, opens a forward reader and builds a TableCopy. Rows are read into a SourceRows block up to
 * the copy's block size and handed to TableCopy::write piece by piece until the block is used up.
 * Pending rows are committed whenever a row fails or kRowsPerCommit rows wait, and once more at
 * the end of the table. Copied, present and failed counts collect in an ImportTableResult, which
 * ends as one result line and a tableFinished call.
 */
#include "import/TableImport.h"

#include "data/General.h"
#include "import/ImportProgress.h"
#include "import/ImportTableList.h"
#include "import/SourceRows.h"
#include "import/TableCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ForwardReader.h"
#include "schema/SchemaCatalogue.h"
#include "settings/clsTranslate.h"

#include <memory>
#include <optional>
#include <span>

using namespace platform::db;

namespace {

// The same marker stands for the placeholders in the Dutch texts; several values are joined with
// it in placeholder order, e.g. table + kSeparator + "5" fills two placeholders.
const QString kSeparator = QStringLiteral("$%$");

QString numberText(long long number)
{
    return QString::number(number);
}

}  // namespace

TableImport::TableImport(Connection& source, Connection& target, clsTranslate& translate, ImportProgress& progress)
    : m_source(source), m_target(target), m_translate(translate), m_progress(progress)
{
}

// Every user text is a Dutch key looked up in the translation service, with `values` filling its
// placeholders.
QString TableImport::text(const QString& dutch, const QString& values)
{
    return m_translate.GiveTranslation(dutch, values);
}

// The result list is cleared once for the whole run. Each listed table is then imported in list
// order with the same skip choice, and Close is enabled only after the last table.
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
    ImportTableResult result;
    result.table = prmTable;
    m_progress.setStatusText(text(QStringLiteral("Bezig met importeren van tabel '$%$'."), prmTable),
                             ImportProgress::Status::TableStarted);
    // Resets the bar and pumps events so the new table's status shows before any reading starts.
    double progressValue = 0;
    m_progress.setProgressValue(progressValue);
    m_progress.processEvents();

    // The count first: the row loop below holds the source open.
    const long long total = sourceRowCount(prmTable);
    std::unique_ptr<ForwardReader> source;
    std::unique_ptr<SourceRows> block;
    bool hasRow = false;
    try {
        // The full column list goes to TableCopy, which keeps only the columns the target has.
        source = openForwardReader(m_source, QStringLiteral("select * from ") + prmTable);
        block = sourceRowsOf(*source);
        // Reading the first row inside the try means a table that opens but fails on its first
        // read is reported like a missing one.
        hasRow = block->readRow();
    } catch (const DbError& error) {
        // A source without this table (an older schema): the next table follows.
        result.error = error.description();
        m_progress.addResult(text(QStringLiteral("$%$, niet gelezen: de tabel ontbreekt in de bron of kan niet "
                                                 "worden geopend."),
                                  prmTable));
        m_progress.tableFinished(result);
        m_progress.processEvents();
        return;
    }

    // An empty source table skips all writing but still gets its result line with zero counts.
    if (hasRow) {
        // Uses the total from sourceRowCount, which is 0 when counting failed.
        m_progress.setProgressMaximum(static_cast<double>(total));
        // Access is tested first, so an Access target gets the Access dialect even when
        // m_targetIsMySql is set.
        const schema::Dialect dialect = General::fncIsAccess(&m_target) ? schema::Dialect::Access
                                        : m_targetIsMySql               ? schema::Dialect::MySql
                                                                        : schema::Dialect::SqlServer;
        // Held in an optional so that a failed construction leaves no copy, while the rows still
        // stream through the loop and are counted as failed.
        std::optional<TableCopy> copy;
        QString targetError;
        try {
            copy.emplace(m_target, prmTable, source->columns(), prmKeyColumns, prmSkipExisting, dialect);
        } catch (const DbError& error) {
            // The target table cannot be written: every row fails with this reason.
            targetError = error.description();
        }
        if (copy)
            for (const QString& column : copy->leftOutColumns())
                m_progress.addResult(text(QStringLiteral("$%$: kolom '$%$' ontbreekt in het doel en is niet gekopieerd."),
                                          prmTable + kSeparator + column));

        // Commits what is pending; a refused commit fails its rows.
        const auto commit = [&] {
            // The pending count is taken before commit() because commit() may throw. A refused
            // commit then fails exactly those rows in one rowFailed call, with no key text.
            if (!copy || copy->pendingRows() == 0)
                return;
            const long long rows = copy->pendingRows();
            try {
                result.copied += copy->commit();
            } catch (const DbError& error) {
                result.failed += rows;
                m_progress.rowFailed({prmTable, QString(), error.description(), rows});
            }
        };

        // The block holds the first row already.
        bool ended = false;  // past the last row, or broken off
        for (;;) {
            // Without a copy, blocks of 1000 rows are read only to be counted as failed.
            const std::size_t blockSize = copy ? copy->blockSize() : 1000;
            // Tops the block up to blockSize; after a clear this reads a whole new block. A read
            // error sets `ended` but keeps the rows already in the block.
            while (!ended && block->size() < blockSize) {
                try {
                    ended = !block->readRow();
                } catch (const DbError& error) {
                    // The source broke off part-way: what was read is still copied.
                    result.error = error.description();
                    ended = true;
                }
            }
            // An empty block here means the source ended exactly at a block boundary.
            if (block->size() == 0)
                break;

            std::size_t done = 0;
            // write() may return fewer rows than remain, because it stops before a possibly
            // repeated key. The rest is handed in again from `done`.
            while (done < block->size()) {
                std::vector<TableCopy::RowResult> rows;
                if (copy) {
                    rows = copy->write(*block, done);
                } else {
                    // Without a copy, every remaining row fails with the constructor's error.
                    rows.assign(block->size() - done, {TableCopy::Fate::Failed, targetError});
                }
                bool anyFailed = false;
                for (const auto& row : rows)
                    anyFailed = anyFailed || row.fate == TableCopy::Fate::Failed;
                // A message may wait for the user: nothing stays locked meanwhile.
                if (anyFailed || (copy && copy->pendingRows() >= kRowsPerCommit))
                    commit();

                // Each returned row moves progress on by one, whatever its fate. Pending rows
                // count as copied only through commit().
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    if (rows[r].fate == TableCopy::Fate::Present) {
                        ++result.present;
                    } else if (rows[r].fate == TableCopy::Fate::Failed) {
                        ++result.failed;
                        // Once a block when the target table cannot be written at all.
                        if (copy || r == 0)
                            m_progress.rowFailed({prmTable, copy ? copy->keyText(*block, done + r) : QString(),
                                                  rows[r].reason, copy ? 1 : static_cast<long long>(rows.size())});
                    }
                    ++progressValue;
                    m_progress.setProgressValue(progressValue);
                    m_progress.setStatusText(
                        text(QStringLiteral("Bezig met importeren van tabel '$%$'. ($%$ van $%$)"),
                             prmTable + kSeparator + numberText(static_cast<long long>(progressValue)) + kSeparator +
                                 numberText(total)),
                        ImportProgress::Status::Row);
                    m_progress.processEvents();
                }
                done += rows.size();
            }
            block->clear();
            if (ended)
                break;
        }
        // Commits what is still pending. The reset then runs TableCopy's destructor, which drops
        // the temporary index, before the reader is closed.
        commit();
        copy.reset();
    }
    // Released in the reverse order of creation, because the block was made from the reader.
    block.reset();
    source.reset();

    // The failed count is shown only when some row failed.
    QString line = result.failed > 0
                       ? text(QStringLiteral("$%$, $%$ gekopieerd, $%$ al aanwezig, $%$ mislukt."),
                              prmTable + kSeparator + numberText(result.copied) + kSeparator +
                                  numberText(result.present) + kSeparator + numberText(result.failed))
                       : text(QStringLiteral("$%$, $%$ gekopieerd, $%$ al aanwezig."),
                              prmTable + kSeparator + numberText(result.copied) + kSeparator +
                                  numberText(result.present));
    m_progress.addResult(line);
    // result.error survives to here only from a part-way read break, because the open failure
    // returned earlier.
    if (!result.error.isEmpty())
        m_progress.addResult(text(QStringLiteral("$%$ afgebroken: de bron kon niet verder worden gelezen ($%$)."),
                                  prmTable + kSeparator + result.error));
    m_progress.tableFinished(result);
    m_progress.processEvents();
}

// Returns 0 when the count query fails or yields null. The table is still read, only its progress
// total is 0.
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
