/*
 * Translates the program's texts through a map loaded from tblTranslations and fills the "$%$"
 * placeholders in the result. GiveTranslation calls lookUpOrRecord, which looks the text up by its
 * trimmed, lower-cased form. A miss goes to recordMissing, which writes the text into the table
 * and reloads the whole map through fncFillTranslationTable. The map, m_filled and m_ask are
 * shared state set by each load, and a lookup gives the input unchanged until a load has read at
 * least one row.
 */
#include "settings/clsTranslate.h"

#include "data/modData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/UserInterface.h"
#include "util/Blanks.h"
#include "util/SimpelFunc.h"

#include <array>
#include <stdexcept>

using namespace platform::db;
using modData::fncExecuteSql;
using modData::fncOpenRecordset;
using modData::fncSqlString;
namespace ui = platform::ui;

namespace {

const QString kPlaceholder = QStringLiteral("$%$");

struct LanguageEntry {
    const char16_t* column;
    const char16_t* prompt;  // the text goes between the two parts
    const char16_t* promptEnd;
    const char16_t* title;
};

// Languages 1 to 4; every other number reads and writes nl without asking.
constexpr std::array<LanguageEntry, 4> kLanguages{{
    {u"nl", u"Geef de vertaling voor de zin '", u"'", u"Toevoegen vertaling"},
    {u"uk", u"Add translation for string '", u"'", u"Add translation"},
    {u"ge", u"Tragen Sie bitte die \u00dcbersetzung f\u00fcr Satz '", u"' ein", u"Addieren Sie \u00dcbersetzung"},
    {u"fr", u"Add translation for string '", u"'", u"Add translation"},
}};

// Gives null outside 1 to 4, and callers then use nl; for example, language 3 takes index 2, the
// ge entry.
const LanguageEntry* languageEntry(long language)
{
    return language >= 1 && language <= 4 ? &kLanguages[static_cast<std::size_t>(language - 1)] : nullptr;
}

// "  Opslaan " and "opslaan" give the same key, so lookups ignore case and outer blanks.
QString mapKey(const QString& text)
{
    return trimBlanks(text).toLower();
}

QString Q(const QString& text)
{
    return fncSqlString(text, true);
}

QString fillPlaceholders(QString text, const QString& prmVariables)
{
    if (!text.contains(kPlaceholder))
        return text;
    const short count = SimpelFunc::fncTokenCount(prmVariables, kPlaceholder);
    // Each search starts again at the beginning, so a value holding the token
    // is filled in turn by the values after it.
    int filled = 0;
    // For example, with two values "x" and "y", the text "a $%$ b $%$ c $%$" becomes "a x b y c
    // ".
    for (qsizetype pos = text.indexOf(kPlaceholder); pos >= 0; pos = text.indexOf(kPlaceholder)) {
        ++filled;
        // A placeholder beyond the given values becomes a single blank.
        const QString value = filled <= count ? SimpelFunc::fncGetToken(prmVariables, static_cast<short>(filled), kPlaceholder)
                                              : QStringLiteral(" ");
        text.replace(pos, kPlaceholder.size(), value);
    }
    return text;
}

}  // namespace

QString clsTranslate::languageColumn() const
{
    const LanguageEntry* entry = languageEntry(m_language);
    return QString::fromUtf16(entry ? entry->column : u"nl");
}

long clsTranslate::fncFillTranslationTable()
{
    // Reset first, so a load that reads no rows leaves lookups giving their input unchanged.
    m_filled = false;
    m_ask = false;
    // The ask switch is read from the user's profile again at each load, not only once.
    if (platform::profile::getSetting(QStringLiteral("quillet"), QStringLiteral("Translate"), QStringLiteral("Ask"),
                                      QStringLiteral("0")) == u"1")
        m_ask = true;
    if (!m_db)
        return 0;

    const QString column = languageColumn();
    m_table.clear();
    Recordset rows = fncOpenRecordset(QStringLiteral("Select * from tblTranslations"), modData::kCommandText, m_db);
    // Report and stop: the rows read so far stay in the table.
    try {
        for (; !rows.eof(); rows.moveNext()) {
            // Any row read marks the map as filled, even when a later row stops the load.
            m_filled = true;
            const QVariant stored = rows.field(column).value();
            const QString value = isNull(stored) ? QString() : trimBlanks(stored.toString());
            const QVariant key = rows.field(QStringLiteral("strKey")).value();
            // A null key ends the load through the catch below, and the rows before it stay in the
            // map.
            if (isNull(key))
                throw DbError(94, QStringLiteral("Invalid use of Null"));
            // The first row of a key wins; later ones are removed from the table.
            if (!m_table.emplace(mapKey(key.toString()), value).second)
                rows.deleteCurrent();
        }
        rows.close();
    } catch (const DbError& error) {
        ui::current().msgBox(error.description() + u'(' + QString::number(error.number()) + u')', ui::style::kCritical,
                             QStringLiteral("Error in fncFillTranslationTable"));
    }
    return 0;
}

QString clsTranslate::GiveTranslation(const QString& prmInput, const QString& prmVariables)
{
    for (int attempt = 0;; ++attempt) {
        try {
            return fillPlaceholders(lookUpOrRecord(prmInput), prmVariables);
        } catch (const DbError& error) {
            // With kMaxReloadRetries at 3, attempts 0 to 2 reload and retry, and attempt 3 reports
            // the error.
            if (error.number() == errors::kObjectInvalid && attempt < kMaxReloadRetries) {
                fncFillTranslationTable();
                continue;
            }
            ui::current().msgBox(error.description() + u' ' + QString::number(error.number()), ui::style::kOkOnly,
                                 QStringLiteral("Error GiveTranslation"));
            return {};
        } catch (const std::length_error&) {
            // Placeholder values past the range of the token routines.
            ui::current().msgBox(QStringLiteral("Overflow 6"), ui::style::kOkOnly, QStringLiteral("Error GiveTranslation"));
            return {};
        }
    }
}

QString clsTranslate::lookUpOrRecord(const QString& prmInput)
{
    // An empty text, a missing connection or a map that was never filled gives the input back as
    // it is.
    if (prmInput.isEmpty() || !m_db || !m_filled)
        return prmInput;
    const auto found = m_table.find(mapKey(prmInput));
    // An empty translation counts as missing, so the text is recorded again and, when asking,
    // asked again.
    if (found != m_table.end() && !found->second.isEmpty())
        return found->second;
    return recordMissing(prmInput);
}

QString clsTranslate::recordMissing(const QString& prmInput)
{
    QString result = prmInput;
    QString column = QStringLiteral("nl");
    // Only with asking on and a language from 1 to 4 is the user asked, and the answer stored in
    // that language's column; otherwise the input itself goes into nl.
    if (const LanguageEntry* entry = languageEntry(m_language); entry && m_ask) {
        const QString prompt = QString::fromUtf16(entry->prompt) + prmInput + QString::fromUtf16(entry->promptEnd);
        result = ui::current().inputBox(prompt, QString::fromUtf16(entry->title), prmInput);
        column = QString::fromUtf16(entry->column);
    }

    Recordset existing = fncOpenRecordset(QStringLiteral("select * from tblTranslations where strKey = ") + Q(prmInput),
                                          modData::kCommandText, m_db);
    // Inserts the key only when no row matches the input exactly, then the update fills the chosen
    // column.
    if (existing.eof())
        fncExecuteSql(QStringLiteral("Insert into tblTranslations (strKey) VALUES ( ") + Q(prmInput) + u')', m_db);
    fncExecuteSql(QStringLiteral("update tblTranslations set ") + column + QStringLiteral(" = ") + Q(result) +
                      QStringLiteral(" where strKey = ") + Q(prmInput),
                  m_db);
    existing.close();
    // Reloads the whole table so that the map holds the row just written.
    fncFillTranslationTable();
    return result;
}
