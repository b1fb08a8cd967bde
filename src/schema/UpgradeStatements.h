#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace schema {
enum class Dialect;
}

// The statement texts of the upgrade steps, exactly as the steps send them.
namespace schema::upgrade {

// One change written once per engine. The step asks the engine once and sends
// only its form (sending every form in turn would leave MySQL without the
// prefix of a GUID index: it also takes the plain form on a TEXT column).
struct EngineForms {
    QString access;
    QString sqlServer;
    QString mySql;

    const QString& of(Dialect dialect) const;
    QStringList all() const { return {access, sqlServer, mySql}; }
};

// Step 1.0.6: move a column's data into a new column (rename) or copy the key
// into the copy column. `dropStatement` is empty for a copy-column fill.
struct ConversionRow {
    QString busyText;
    QString addStatement;
    QString table;
    QString fromColumn;
    QString toColumn;
    QString dropStatement;
    bool binderOnly;
};
const std::vector<ConversionRow>& conversions106();

struct IndexStatement {
    QString text;
    bool binderOnly;
};
const std::vector<IndexStatement>& indexes106();

EngineForms longTextColumns108();
EngineForms translationTable109();
QStringList indexes111();
EngineForms tabChangedColumn112();
std::vector<EngineForms> uploadLinkTables113();
QStringList uploadLinkIndexes113();
EngineForms dossierIdTextColumn113();

// Step 1.1.5: one GUID column with its index per row.
struct GuidColumnRow {
    QString table;
    EngineForms addColumn;
    EngineForms createIndex;
    bool binderOnly;
    bool dropsRefVal10;  // the index indRefVal10 goes between the add and the index
};
const std::vector<GuidColumnRow>& guidColumns115();
EngineForms dropRefVal10();

EngineForms checklistGuidColumn116();
EngineForms checklistGuidIndex116();

EngineForms docExtraInfoTable118();
QString docExtraInfoIndex118();

}  // namespace schema::upgrade
