#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The translation rows that the upgrade steps 1.0.9 .. 1.1.4 insert into
// tblTranslations, and the German update pass that ends step 1.1.4. The texts
// live in resources/translations/ (compiled in as Qt resources); this file
// turns them into the statements the steps send.
namespace schema {

// One text of a seed row as the steps join it: plain text pieces (which may
// hold "$%$"), and the quote characters that the statement adds around a
// placeholder, chr(34) or chr(39) twice.
struct SeedText {
    enum class Kind { Text, DoubleQuote, Apostrophes };
    struct Piece {
        Kind kind = Kind::Text;
        QString text;  // Text pieces only
        bool operator==(const Piece&) const = default;
    };

    QList<Piece> pieces;

    // The text as the table stores it (the two apostrophes become one).
    QString stored() const;
    // The SQL literal the statement carries: in apostrophes, an apostrophe
    // inside a text piece written twice. The empty text is '' (not null).
    QString literal() const;
    // Whether the statement joins this text from pieces at run time.
    bool joined() const;
};

// strKey, NL, UK, GE, FR of one row; GE and FR only in the rows of 1.0.9.
struct SeedRow {
    SeedText strKey;
    SeedText nl;
    SeedText uk;
    SeedText ge;
    SeedText fr;
    bool joined() const { return strKey.joined() || nl.joined() || uk.joined() || ge.joined() || fr.joined(); }
};

// One pair of the German update pass, both texts as the pass list holds them:
// already written for use inside an SQL literal (an apostrophe twice).
struct GermanPair {
    QString english;
    QString german;
};

// The versions whose steps insert seed rows, in the order of the chain.
QStringList seedVersions();

// The rows of the step to `version`, in the order the step sends them; empty
// for any other version.
QList<SeedRow> seedRows(const QString& version);

// The insert statement of one row of the step to `version`.
QString seedInsertStatement(const QString& version, const SeedRow& row);

// The insert statements of the translation rows that the upgrade step to `version` sends, in order
// ("1.0.9", "1.1.0", "1.1.1", "1.1.3", "1.1.4"); an empty list for any other version.
QStringList seedInsertStatements(const QString& version);

// The pairs of the German update pass, in list order (positions 1 .. 584).
QList<GermanPair> germanPairs();

// The German update pass that ends step 1.1.4: one update statement per pair, in list order.
QStringList germanUpdateStatements();

// Reading the data files. `content` is a whole file, `columns` 5 or 3;
// `source` names it in the error. A malformed line (wrong number of columns,
// an unknown {..} piece, an empty strKey, a carriage return, in the pair list
// an apostrophe that is not doubled) throws std::runtime_error with the source
// and line number: the files are built into the program, so this is a fault
// of the build, never of a user's database.
QList<SeedRow> parseSeedRows(const QString& content, int columns, const QString& source);
QList<GermanPair> parseGermanPairs(const QString& content, const QString& source);

}  // namespace schema
