/*
 * Loads the translation rows that upgrade steps seed into tblTranslations, and the German update
 * pairs, from tab-separated files compiled in as Qt resources, then turns them into SQL
 * statements. Each line is split into fields, and each field into plain text and quote tokens. A
 * SeedText renders itself either as the stored value or as a quoted SQL literal. All files are
 * parsed together on first use and cached. A malformed line throws std::runtime_error naming the
 * resource and line.
 */
#include "schema/TranslationSeedRows.h"

#include <QFile>
#include <QHash>

#include <algorithm>

#include <stdexcept>

namespace schema {

namespace {

// Where each step's rows are kept (see resources/translations/README.md).
struct SeedFile {
    // version is the step whose rows the file holds and the key that seedRows and
    // seedInsertStatement look up. columns is the exact field count each data line must have.
    const char16_t* version;
    const char16_t* resource;
    const char16_t* insertHead;
    int columns;
};

// Only the 1.0.9 file carries GE and FR, and seedInsertStatement adds those two values only when
// columns is 5. Each insert head is pasted as written, including the blank after the parenthesis
// in 1.1.4.
const SeedFile kSeedFiles[] = {
    {u"1.0.9", u":/translations/seed-1.0.9.tsv", u"insert into tblTranslations (strKey,NL,UK,GE,FR) values(", 5},
    {u"1.1.0", u":/translations/seed-1.1.0.tsv", u"insert into tblTranslations (strKey,NL,UK) values(", 3},
    {u"1.1.1", u":/translations/seed-1.1.1.tsv", u"insert into tblTranslations (strKey,NL,UK) values(", 3},
    {u"1.1.3", u":/translations/seed-1.1.3.tsv", u"insert into tblTranslations (strKey,NL,UK) values(", 3},
    {u"1.1.4", u":/translations/seed-1.1.4.tsv", u"insert into tblTranslations (strKey,NL,UK) values( ", 3},
};

constexpr char16_t kGermanPairsResource[] = u":/translations/german-1.1.4.tsv";

// The piece notation of the data files.
constexpr char16_t kDoubleQuoteToken[] = u"{chr(34)}";
// Both tokens begin with '{', so parseText rejects any other '{' in a field.
constexpr char16_t kApostrophesToken[] = u"{chr(39)chr(39)}";
// A column that holds only this repeats the row's strKey.
constexpr char16_t kSameAsKey[] = u"=";

[[noreturn]] void fail(const QString& resource, int line, const QString& what)
{
    throw std::runtime_error(QStringLiteral("%1, line %2: %3").arg(resource).arg(line).arg(what).toStdString());
}

QString readResource(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        fail(resource, 0, QStringLiteral("not compiled into the program"));
    return QString::fromUtf8(file.readAll());
}

// The data lines of a table: comment lines ("#") dropped, each split on Tab.
QList<std::pair<int, QStringList>> readTable(const QString& content, int columns, const QString& source)
{
    QList<std::pair<int, QStringList>> lines;
    const QStringList all = content.split(u'\n');
    for (int i = 0; i < all.size(); ++i) {
        const QString& line = all[i];
        if (line.startsWith(u'#') || (line.isEmpty() && i == all.size() - 1))
            continue;
        if (line.contains(u'\r'))
            fail(source, i + 1, QStringLiteral("carriage return in the line"));
        const QStringList fields = line.split(u'\t');
        if (fields.size() != columns)
            fail(source, i + 1, QStringLiteral("%1 columns instead of %2").arg(fields.size()).arg(columns));
        lines.append({i + 1, fields});
    }
    return lines;
}

// Example: "a{chr(34)}b" yields Text "a", then DoubleQuote, then Text "b". Plain runs are flushed
// only when non-empty, so an empty field gives no pieces.
SeedText parseText(const QString& field, const QString& resource, int line)
{
    SeedText text;
    QString plain;
    auto flush = [&] {
        if (!plain.isEmpty())
            text.pieces.append({SeedText::Kind::Text, plain});
        plain.clear();
    };
    for (qsizetype at = 0; at < field.size();) {
        if (field.at(at) == u'{') {
            if (QStringView(field).sliced(at).startsWith(QStringView(kDoubleQuoteToken))) {
                flush();
                text.pieces.append({SeedText::Kind::DoubleQuote, {}});
                at += QStringView(kDoubleQuoteToken).size();
                continue;
            }
            if (QStringView(field).sliced(at).startsWith(QStringView(kApostrophesToken))) {
                flush();
                text.pieces.append({SeedText::Kind::Apostrophes, {}});
                at += QStringView(kApostrophesToken).size();
                continue;
            }
            fail(resource, line, QStringLiteral("unknown piece in \"%1\"").arg(field));
        }
        plain += field.at(at++);
    }
    flush();
    return text;
}

// Every run of apostrophes in a text written for an SQL literal is even.
bool isLiteralBody(const QString& text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c == u'\'') {
            ++run;
            continue;
        }
        if (run % 2 != 0)
            return false;
        run = 0;
    }
    return run % 2 == 0;
}

struct SeedData {
    QHash<QString, QList<SeedRow>> rows;
    QList<GermanPair> pairs;
};

SeedData load()
{
    SeedData data;
    for (const SeedFile& file : kSeedFiles) {
        const QString resource = QString::fromUtf16(file.resource);
        data.rows.insert(QString::fromUtf16(file.version), parseSeedRows(readResource(resource), file.columns, resource));
    }
    const QString resource = QString::fromUtf16(kGermanPairsResource);
    data.pairs = parseGermanPairs(readResource(resource), resource);
    return data;
}

// If load throws, the static stays uninitialised and the next call tries again. So any caller of
// seedRows or germanPairs may see the exception.
const SeedData& seedData()
{
    static const SeedData data = load();
    return data;
}

}  // namespace

// readTable has already fixed the field count, so with three columns the lambda returns empty
// texts for GE and FR. A field of exactly "=" reuses the parsed strKey.
QList<SeedRow> parseSeedRows(const QString& content, int columns, const QString& source)
{
    QList<SeedRow> rows;
    for (const auto& [line, fields] : readTable(content, columns, source)) {
        SeedRow row;
        row.strKey = parseText(fields[0], source, line);
        if (row.strKey.pieces.isEmpty())
            fail(source, line, QStringLiteral("empty strKey"));
        auto column = [&, &line = line, &fields = fields](int index) {
            if (index >= fields.size())
                return SeedText{};
            return fields[index] == QStringView(kSameAsKey) ? row.strKey : parseText(fields[index], source, line);
        };
        row.nl = column(1);
        row.uk = column(2);
        row.ge = column(3);
        row.fr = column(4);
        rows.append(row);
    }
    return rows;
}

QList<GermanPair> parseGermanPairs(const QString& content, const QString& source)
{
    QList<GermanPair> pairs;
    for (const auto& [line, fields] : readTable(content, 2, source)) {
        // The pass pastes both texts into its statement as they stand.
        if (!isLiteralBody(fields[0]) || !isLiteralBody(fields[1]))
            fail(source, line, QStringLiteral("an apostrophe that is not written twice"));
        pairs.append({fields[0], fields[1]});
    }
    return pairs;
}

// Gives the value as the database keeps it: each token becomes one character, so {chr(39)chr(39)}
// stores a single apostrophe.
QString SeedText::stored() const
{
    QString result;
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
        case Kind::Text: result += piece.text; break;
        case Kind::DoubleQuote: result += QChar(34); break;
        case Kind::Apostrophes: result += QChar(39); break;
        }
    }
    return result;
}

// Doubles every apostrophe in plain text, so it's becomes 'it''s'. The Apostrophes token writes
// two, which SQL reads back as the single one that stored() gives.
QString SeedText::literal() const
{
    QString result(QChar(39));
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
        case Kind::Text: result += QString(piece.text).replace(u'\'', QStringLiteral("''")); break;
        case Kind::DoubleQuote: result += QChar(34); break;
        case Kind::Apostrophes: result += QString(QChar(39)) + QChar(39); break;
        }
    }
    return result + QChar(39);
}

// True when any piece is a token. Plain text, and an empty text, give false.
bool SeedText::joined() const
{
    return std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.kind != Kind::Text; });
}

QStringList seedVersions()
{
    QStringList versions;
    for (const SeedFile& file : kSeedFiles)
        versions.append(QString::fromUtf16(file.version));
    return versions;
}

// An unknown version gives an empty list, the default of QHash::value.
QList<SeedRow> seedRows(const QString& version)
{
    return seedData().rows.value(version);
}

// Example: version 1.1.0 with strKey a, NL b and UK c gives insert into tblTranslations
// (strKey,NL,UK) values('a','b','c'). An unknown version gives an empty string.
QString seedInsertStatement(const QString& version, const SeedRow& row)
{
    for (const SeedFile& file : kSeedFiles) {
        if (version != QStringView(file.version))
            continue;
        QStringList values{row.strKey.literal(), row.nl.literal(), row.uk.literal()};
        if (file.columns == 5)
            values << row.ge.literal() << row.fr.literal();
        return QString::fromUtf16(file.insertHead) + values.join(u',') + u')';
    }
    return {};
}

QStringList seedInsertStatements(const QString& version)
{
    QStringList statements;
    for (const SeedRow& row : seedRows(version))
        statements.append(seedInsertStatement(version, row));
    return statements;
}

QList<GermanPair> germanPairs()
{
    return seedData().pairs;
}

// Both texts go in unescaped between apostrophes. parseGermanPairs has already rejected any odd
// apostrophe run in them.
QStringList germanUpdateStatements()
{
    QStringList statements;
    for (const GermanPair& pair : germanPairs())
        statements.append(QStringLiteral("update tblTranslations set GE = '") + pair.german
                          + QStringLiteral("' WHERE UK = '") + pair.english + u'\'');
    return statements;
}

}  // namespace schema
