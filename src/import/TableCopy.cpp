#include "import/TableCopy.h"

#include "platform/db/BoundStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "util/Blanks.h"

#include <QHash>
#include <QSet>

#include <optional>

using namespace platform::db;

namespace {

constexpr std::size_t kRowsPerBlock = 1000;

QStringList splitKeys(const QString& keyColumns)
{
    QStringList keys;
    for (const QString& part : keyColumns.split(u','))
        keys << trimBlanks(part);
    return keys;
}

}  // namespace

TableCopy::TableCopy(Connection& target, const QString& table, const std::vector<ColumnInfo>& sourceColumns,
                     const QString& keyColumns, bool skipExisting, schema::Dialect dialect)
    : m_target(target), m_table(table), m_dialect(dialect)
{
    Session& session = *target.session();
    // The target's own columns, by the names it gives them.
    const ResultTable shape =
        session.run(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(session.quoteIdentifier(table)));
    QHash<QString, QString> targetNames;
    for (const ColumnInfo& column : shape.columns)
        targetNames.insert(column.name.toLower(), column.name);

    // Position 0 of the source is its generated key, which the target numbers itself.
    QStringList names;
    QStringList marks;
    QHash<QString, int> sourcePositions;
    for (std::size_t i = 1; i < sourceColumns.size(); ++i) {
        const QString& name = sourceColumns[i].name;
        sourcePositions.insert(name.toLower(), static_cast<int>(i));
        const auto found = targetNames.constFind(name.toLower());
        if (found == targetNames.constEnd()) {
            m_leftOut << name;
            continue;
        }
        m_written.push_back({static_cast<int>(i), sourceColumns[i].type});
        names << session.quoteIdentifier(*found);
        marks << QStringLiteral("?");
    }
    if (m_written.empty())
        throw DbError(errors::kProviderFailure,
                      QStringLiteral("The table %1 of the target has none of the source's columns.").arg(table));
    m_insert = prepareStatement(target, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(session.quoteIdentifier(table), names.join(u','), marks.join(u',')));

    for (const QString& key : splitKeys(keyColumns)) {
        const auto position = sourcePositions.constFind(key.toLower());
        const auto targetName = targetNames.constFind(key.toLower());
        if (position == sourcePositions.constEnd() || targetName == targetNames.constEnd())
            throw DbError(errors::kProviderFailure,
                          QStringLiteral("The key column %1 of %2 is missing in the source or the target.").arg(key, table));
        m_keys.push_back({*position, sourceColumns[static_cast<std::size_t>(*position)].type});
        m_keyNames << *targetName;
    }

    if (skipExisting) {
        // A lookup index over the key columns while the table is copied. It
        // may be there already, left by a run that was cut off: it is used
        // and dropped all the same.
        m_lookupIndex = QStringLiteral("tmpImport") + table;
        QStringList quotedKeys;
        for (const QString& key : m_keyNames)
            quotedKeys << quoted(key);
        try {
            target.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                               .arg(quoted(m_lookupIndex), quoted(table), quotedKeys.join(u',')));
        } catch (const DbError&) {
            // Already there, or refused: the lookups then run without it.
        }
        m_existing = std::make_unique<ExistingRows>(target, table, m_keyNames, dialect);
    }

    m_checksVersionRow = table.compare(QStringLiteral("tblSettings"), Qt::CaseInsensitive) == 0 && m_keys.size() == 2;
    if (m_checksVersionRow) {
        ExistingRows versionRow(target, table, m_keyNames, dialect);
        m_targetHasVersionRow = versionRow.find({{QStringLiteral("Build"), QStringLiteral("DbVersion")}}).front();
    }
}

TableCopy::~TableCopy()
{
    m_transaction.reset();
    if (m_lookupIndex.isEmpty())
        return;
    try {
        m_target.execute(QStringLiteral("DROP INDEX %1 ON %2").arg(quoted(m_lookupIndex), quoted(m_table)));
    } catch (const std::exception&) {
        // Left for the next run, which uses it and drops it.
    }
}

QString TableCopy::quoted(const QString& name) const
{
    // A local file takes the statement in the Access dialect, whose brackets
    // hold any name but one with a closing bracket.
    if (m_dialect == schema::Dialect::Access)
        return name.contains(u']') ? m_target.session()->quoteIdentifier(name) : u'[' + name + u']';
    return m_target.session()->quoteIdentifier(name);
}

std::size_t TableCopy::blockSize() const
{
    return m_existing ? m_existing->blockSize() : kRowsPerBlock;
}

QString TableCopy::keyLikeness(const std::vector<QVariant>& keys)
{
    // Wider than any engine's equality of keys: letter case, accents and
    // trailing blanks aside, as the usual collations compare texts.
    QString likeness;
    for (const QVariant& key : keys) {
        QString text = isNull(key) ? QStringLiteral("\x1e") : key.toString();
        if (key.typeId() == QMetaType::QString) {
            text = text.toCaseFolded().normalized(QString::NormalizationForm_KD);
            text.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
            while (text.endsWith(u' '))
                text.chop(1);
        }
        likeness += text + u'\x1f';
    }
    return likeness;
}

bool TableCopy::isVersionRow(const std::vector<QVariant>& keys) const
{
    return keys.size() == 2 && keys[0].typeId() == QMetaType::QString && keys[1].typeId() == QMetaType::QString &&
           keys[0].toString().compare(QStringLiteral("Build"), Qt::CaseInsensitive) == 0 &&
           keys[1].toString().compare(QStringLiteral("DbVersion"), Qt::CaseInsensitive) == 0;
}

void TableCopy::beginIfNeeded()
{
    if (m_transaction || m_transactionsRefused)
        return;
    try {
        m_transaction.emplace(m_target);
    } catch (const DbError&) {
        // A target without transactions stores each row as it is written.
        m_transactionsRefused = true;
    }
}

std::vector<TableCopy::RowResult> TableCopy::write(SourceRows& block, std::size_t from)
{
    std::vector<std::vector<QVariant>> keys;
    std::size_t count = block.size() - from;
    if (m_existing || m_checksVersionRow) {
        keys.reserve(count);
        QSet<QString> seen;
        for (std::size_t r = 0; r < count; ++r) {
            std::vector<QVariant> rowKeys;
            rowKeys.reserve(m_keys.size());
            for (const Column& key : m_keys)
                rowKeys.push_back(block.importedValue(from + r, key));
            if (m_existing) {
                const QString likeness = keyLikeness(rowKeys);
                if (r > 0 && seen.contains(likeness)) {
                    count = r;
                    break;
                }
                seen.insert(likeness);
            }
            keys.push_back(std::move(rowKeys));
        }
    }
    std::vector<RowResult> results(count);
    if (m_existing) {
        try {
            const std::vector<bool> found = m_existing->find(keys);
            for (std::size_t r = 0; r < count; ++r)
                if (found[r])
                    results[r].fate = Fate::Present;
        } catch (const DbError& error) {
            // Nothing is written on a guess.
            for (RowResult& result : results)
                result = {Fate::Failed, error.description()};
            return results;
        }
    }

    std::vector<std::size_t> inserted;  // rows of the block
    std::optional<std::size_t> versionInsert;  // index into inserted
    for (std::size_t r = 0; r < count; ++r) {
        if (results[r].fate != Fate::Pending)
            continue;
        if (!keys.empty() && isVersionRow(keys[r])) {
            if (m_targetHasVersionRow) {
                results[r].fate = Fate::Present;
                continue;
            }
            m_targetHasVersionRow = true;
            versionInsert = inserted.size();
        }
        inserted.push_back(from + r);
    }
    if (inserted.empty())
        return results;

    std::vector<RowOutcome> outcomes;
    try {
        beginIfNeeded();
        outcomes = block.insert(*m_insert, inserted, m_written);
    } catch (const DbError& error) {
        // The connection itself failed (a server gone): none of these rows is stored.
        outcomes.assign(inserted.size(), {false, error.description()});
    }
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        RowResult& result = results[inserted[i] - from];
        if (outcomes[i].ok && outcomes[i].rowsAffected == 0) {
            result = {Fate::Failed, QStringLiteral("The target took the row without an error but stored nothing.")};
        } else if (outcomes[i].ok) {
            ++m_pending;
        } else {
            result = {Fate::Failed, outcomes[i].error};
        }
    }
    // A version row the target refused is not there: the next one may go in.
    if (versionInsert && results[inserted[*versionInsert] - from].fate == Fate::Failed)
        m_targetHasVersionRow = false;
    return results;
}

long long TableCopy::commit()
{
    const long long rows = m_pending;
    m_pending = 0;
    if (m_transaction) {
        // The transaction ends whether or not the commit is taken: a refused
        // one is rolled back as the object goes.
        struct Ending {
            std::optional<Transaction>& transaction;
            ~Ending() { transaction.reset(); }
        } ending{m_transaction};
        m_transaction->commit();
    }
    return rows;
}

QString TableCopy::keyText(const SourceRows& block, std::size_t row) const
{
    QStringList parts;
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        const QVariant value = block.value(row, m_keys[k]);
        parts << m_keyNames[static_cast<qsizetype>(k)] + u'=' +
                     (isNull(value) ? QStringLiteral("null") : value.toString());
    }
    return parts.join(QStringLiteral(", "));
}
