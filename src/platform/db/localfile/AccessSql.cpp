/*
 * Rewrites statements in the Access SQL dialect into statements SQLite runs, and maps SQLite's
 * declared types and CHECK failures back to what Access reported. A statement is cut into tokens
 * whose texts together give back its exact text; normaliseTokens then turns double-quoted text
 * into string literals and brackets Order used as a name. CREATE TABLE, ALTER TABLE ADD COLUMN and
 * DROP INDEX ... ON are rebuilt from their non-blank tokens, each Access type becoming a SQLite
 * type plus a named CHECK constraint. Any other statement is joined back from its tokens,
 * unchanged apart from that normalising.
 */
#include "platform/db/localfile/AccessSql.h"

#include "platform/db/AdoType.h"
#include "platform/db/DbError.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

namespace platform::db::localfile {
namespace {

// Prefixes of the CHECK constraint names; accessMessageOfCheck looks for them in the engine's
// error text, so both ends must use these same strings.
constexpr char16_t kTypeCheckName[] = u"access type";
constexpr char16_t kWidthCheckName[] = u"access width";

// Word is letters, digits, _ and $; Bracketed is [name]; String is single-quoted; Quoted is
// double-quoted; Number starts with a digit; Space is a run of blanks; Punct is any other single
// character.
enum class TokenKind { Word, Bracketed, String, Quoted, Number, Space, Punct };

struct Token {
    TokenKind kind;
    QString text;

    // Only Word tokens match, ignoring case, so [Order] or 'BY' never count as keywords.
    bool isWord(QStringView word) const
    {
        return kind == TokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(QChar c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
};

using Tokens = std::vector<Token>;

DbError syntaxError(const QString& what)
{
    return DbError(errors::kProviderFailure, QStringLiteral("Syntax error in %1.").arg(what));
}

// Each character lands in exactly one token, so joining every token gives back the input; an
// unclosed string or bracket throws the syntax error.
Tokens tokenize(const QString& sql)
{
    Tokens tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        qsizetype j = i + 1;
        TokenKind kind;
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace())
                ++j;
            kind = TokenKind::Space;
        } else if (c == u'\'' || c == u'"') {
            // Quotes inside are doubled.
            for (;;) {
                while (j < n && sql[j] != c)
                    ++j;
                if (j >= n)
                    throw syntaxError(QStringLiteral("string in query expression"));
                // Past the closing quote, the same quote right after it is a doubled one inside
                // the text and the scan goes on, so 'it''s' is one String token.
                ++j;
                if (j < n && sql[j] == c)
                    ++j;
                else
                    break;
            }
            kind = c == u'\'' ? TokenKind::String : TokenKind::Quoted;
        } else if (c == u'[') {
            while (j < n && sql[j] != u']')
                ++j;
            if (j >= n)
                throw syntaxError(QStringLiteral("name in brackets"));
            ++j;
            kind = TokenKind::Bracketed;
        } else if (c.isDigit()) {
            // Digits and dots only: 1.5 is one Number, while 2x becomes Number 2 and Word x
            // because the digit test comes first.
            while (j < n && (sql[j].isDigit() || sql[j] == u'.'))
                ++j;
            kind = TokenKind::Number;
        } else if (isWordChar(c)) {
            while (j < n && isWordChar(sql[j]))
                ++j;
            kind = TokenKind::Word;
        } else {
            // One character each, so <= is two Punct tokens.
            kind = TokenKind::Punct;
        }
        tokens.push_back({kind, sql.mid(i, j - i)});
        i = j;
    }
    return tokens;
}

QString join(Tokens::const_iterator begin, Tokens::const_iterator end)
{
    QString text;
    // Nothing is put between the texts; only kept Space tokens give the result its spacing.
    for (auto it = begin; it != end; ++it)
        text += it->text;
    return text;
}

// Index of the next token that is not blank, from `from` on; size() when none.
std::size_t nextSolid(const Tokens& tokens, std::size_t from)
{
    while (from < tokens.size() && tokens[from].kind == TokenKind::Space)
        ++from;
    return from;
}

// Access writes text in double quotes as a literal; SQLite would take it for a name.
// Order is a reserved word that Access still lets stand as a column name.
void normaliseTokens(Tokens& tokens)
{
    // Double-quoted text becomes a literal: "say ""hi"" it's" turns into 'say "hi" it''s'. Order,
    // in any case, is bracketed unless the next non-blank token is the word BY, so SELECT Order
    // FROM t reads SELECT [Order] FROM t.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.kind == TokenKind::Quoted) {
            // The outer quotes are always there, as tokenize only ends a Quoted token on its
            // closing quote.
            QString inner = token.text.mid(1, token.text.size() - 2);
            inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            inner.replace(QStringLiteral("'"), QStringLiteral("''"));
            token = {TokenKind::String, u'\'' + inner + u'\''};
        } else if (token.isWord(u"Order")) {
            const std::size_t next = nextSolid(tokens, i + 1);
            if (next >= tokens.size() || !tokens[next].isWord(u"BY"))
                token = {TokenKind::Bracketed, u'[' + token.text + u']'};
        }
    }
}

Tokens solidTokens(const Tokens& tokens)
{
    // Drops blanks; statements rebuilt from these tokens get their spacing from the joins that
    // rebuild them, not from the input.
    Tokens solid;
    std::copy_if(tokens.begin(), tokens.end(), std::back_inserter(solid),
                 [](const Token& t) { return t.kind != TokenKind::Space; });
    return solid;
}

// Splits the tokens between `begin` and `end` at commas outside parentheses.
std::vector<Tokens> splitTopLevel(Tokens::const_iterator begin, Tokens::const_iterator end)
{
    // Starts with one empty part, so an empty range gives one empty definition, and the commas
    // themselves are dropped: a TEXT(10), b LONG gives two parts, while DECIMAL(10,2) stays whole.
    std::vector<Tokens> parts(1);
    int depth = 0;
    for (auto it = begin; it != end; ++it) {
        if (it->isPunct(u'('))
            ++depth;
        else if (it->isPunct(u')'))
            --depth;
        if (depth == 0 && it->isPunct(u',')) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(*it);
    }
    return parts;
}

// Decides the SQLite type text: Counter becomes INTEGER PRIMARY KEY AUTOINCREMENT, Text adds
// COLLATE NOCASE, Other keeps the declared type.
enum class TypeClass { Counter, Text, Other };

// What a column of the type accepts, as the Access engine enforced it.
enum class Accepts { Anything, Whole32, Whole16, Byte, Number, YesNo, TextOfWidth };

// One entry of kAccessTypes; translateColumnDefinition finds a column's type by comparing word to
// its second token without regard to case, and a word not listed is a syntax error.
struct AccessType {
    QStringView word;
    TypeClass typeClass;
    Accepts accepts;
};

// The type words of the Access dialect.
constexpr std::array kAccessTypes{
    AccessType{u"COUNTER", TypeClass::Counter, Accepts::Anything},
    AccessType{u"AUTOINCREMENT", TypeClass::Counter, Accepts::Anything},
    AccessType{u"LONG", TypeClass::Other, Accepts::Whole32},
    AccessType{u"INTEGER", TypeClass::Other, Accepts::Whole32},
    AccessType{u"INT", TypeClass::Other, Accepts::Whole32},
    AccessType{u"SHORT", TypeClass::Other, Accepts::Whole16},
    AccessType{u"SMALLINT", TypeClass::Other, Accepts::Whole16},
    AccessType{u"BYTE", TypeClass::Other, Accepts::Byte},
    AccessType{u"TEXT", TypeClass::Text, Accepts::TextOfWidth},
    AccessType{u"CHAR", TypeClass::Text, Accepts::TextOfWidth},
    AccessType{u"VARCHAR", TypeClass::Text, Accepts::TextOfWidth},
    AccessType{u"MEMO", TypeClass::Text, Accepts::Anything},
    AccessType{u"BIT", TypeClass::Other, Accepts::YesNo},
    AccessType{u"YESNO", TypeClass::Other, Accepts::YesNo},
    AccessType{u"LOGICAL", TypeClass::Other, Accepts::YesNo},
    AccessType{u"DOUBLE", TypeClass::Other, Accepts::Number},
    AccessType{u"FLOAT", TypeClass::Other, Accepts::Number},
    AccessType{u"REAL", TypeClass::Other, Accepts::Number},
    AccessType{u"SINGLE", TypeClass::Other, Accepts::Number},
    AccessType{u"CURRENCY", TypeClass::Other, Accepts::Number},
    AccessType{u"MONEY", TypeClass::Other, Accepts::Number},
    AccessType{u"DATETIME", TypeClass::Other, Accepts::Anything},
    AccessType{u"DATE", TypeClass::Other, Accepts::Anything},
    AccessType{u"TIME", TypeClass::Other, Accepts::Anything},
    AccessType{u"DECIMAL", TypeClass::Other, Accepts::Number},
    AccessType{u"NUMERIC", TypeClass::Other, Accepts::Number},
    AccessType{u"GUID", TypeClass::Other, Accepts::Anything},
    AccessType{u"BINARY", TypeClass::Other, Accepts::Anything},
    AccessType{u"LONGBINARY", TypeClass::Other, Accepts::Anything},
    AccessType{u"BLOB", TypeClass::Other, Accepts::Anything},
};

// The check that makes the column refuse what Access refused; the constraint
// names tell engine errors apart (see accessMessageOfCheck).
QString acceptanceCheck(const QString& column, Accepts accepts, int width)
{
    // Brackets come off only for the constraint name; the column is referred to as written. [Qty]
    // SHORT yields CONSTRAINT [access type:Qty] CHECK ([Qty] IS NULL OR typeof([Qty]) = 'integer'
    // AND [Qty] BETWEEN -32768 AND 32767), with a leading space so it can be appended to the
    // definition.
    const QString plainName = column.startsWith(u'[') ? column.mid(1, column.size() - 2) : column;
    const QString typeCheck = QStringLiteral(" CONSTRAINT [%1:%2] CHECK (%3 IS NULL OR %4)")
                                  .arg(QString::fromUtf16(kTypeCheckName), plainName, column);
    switch (accepts) {
    case Accepts::Whole32:
        return typeCheck.arg(QStringLiteral("typeof(%1) = 'integer' AND %1 BETWEEN -2147483648 AND 2147483647").arg(column));
    case Accepts::Whole16:
        return typeCheck.arg(QStringLiteral("typeof(%1) = 'integer' AND %1 BETWEEN -32768 AND 32767").arg(column));
    case Accepts::Byte:
        return typeCheck.arg(QStringLiteral("typeof(%1) = 'integer' AND %1 BETWEEN 0 AND 255").arg(column));
    case Accepts::Number:
        return typeCheck.arg(QStringLiteral("typeof(%1) IN ('integer', 'real')").arg(column));
    case Accepts::YesNo:
        return typeCheck.arg(QStringLiteral("typeof(%1) = 'integer'").arg(column));
    case Accepts::TextOfWidth:
        // Without a width (TEXT alone) no length check is added; TEXT(50) gives length(col) <= 50.
        if (width <= 0)
            return {};
        return QStringLiteral(" CONSTRAINT [%1:%2] CHECK (%3 IS NULL OR length(%3) <= %4)")
            .arg(QString::fromUtf16(kWidthCheckName), plainName, column, QString::number(width));
    case Accepts::Anything:
        return {};
    }
    return {};
}

// Words that may follow a column's type; any other word in that place makes the definition a
// syntax error.
constexpr std::array<QStringView, 7> kColumnConstraintWords{u"CONSTRAINT", u"PRIMARY",    u"NOT",       u"NULL",
                                                            u"UNIQUE",     u"REFERENCES", u"DEFAULT"};

// A definition led by one of these words is copied through with its tokens joined by single spaces
// and no type lookup.
bool isTableConstraint(const Tokens& definition)
{
    return !definition.empty() && (definition[0].isWord(u"CONSTRAINT") || definition[0].isWord(u"PRIMARY") ||
                                   definition[0].isWord(u"UNIQUE") || definition[0].isWord(u"FOREIGN"));
}

// One column definition ("name type [(n)] [constraints]") in SQLite's words.
QString translateColumnDefinition(const Tokens& definition)
{
    const QString where = QStringLiteral("field definition");
    // The name is the first token as written, bracketed or not; the second must be a listed type
    // word.
    if (definition.size() < 2 || definition[1].kind != TokenKind::Word)
        throw syntaxError(where);
    const auto type = std::find_if(kAccessTypes.begin(), kAccessTypes.end(),
                                   [&](const AccessType& t) { return definition[1].isWord(t.word); });
    if (type == kAccessTypes.end())
        throw syntaxError(where);

    std::size_t next = 2;
    QString typeText = definition[1].text;
    int width = 0;
    // The first number in the parentheses is the width, used only by the TEXT-like types.
    // Everything up to the close must be numbers and commas, and the type text is rejoined without
    // blanks, so TEXT ( 50 ) becomes TEXT(50).
    if (next < definition.size() && definition[next].isPunct(u'(')) {
        if (next + 1 < definition.size() && definition[next + 1].kind == TokenKind::Number)
            width = definition[next + 1].text.toInt();
        const auto close = std::find_if(definition.begin() + next, definition.end(),
                                        [](const Token& t) { return t.isPunct(u')'); });
        if (close == definition.end())
            throw syntaxError(where);
        for (auto it = definition.begin() + next + 1; it != close; ++it)
            if (it->kind != TokenKind::Number && !it->isPunct(u','))
                throw syntaxError(where);
        typeText += join(definition.begin() + next, close + 1);
        next = static_cast<std::size_t>(close - definition.begin()) + 1;
    }
    // Only the first token after the type is checked against the constraint words; the rest are
    // copied as they are, joined by single spaces.
    if (next < definition.size() &&
        std::none_of(kColumnConstraintWords.begin(), kColumnConstraintWords.end(),
                     [&](QStringView word) { return definition[next].isWord(word); }))
        throw syntaxError(where);

    QStringList words{definition[0].text};
    QStringList constraints;
    for (auto it = definition.begin() + next; it != definition.end(); ++it)
        constraints << it->text;
    QString constraintText = constraints.join(u' ');

    switch (type->typeClass) {
    // ID COUNTER becomes ID INTEGER PRIMARY KEY AUTOINCREMENT, and an existing PRIMARY KEY gets
    // AUTOINCREMENT added. Any width in parentheses is dropped, and no CHECK follows because
    // counters accept anything.
    case TypeClass::Counter:
        // The engine numbers the key only when it is SQLite's integer primary key.
        words << QStringLiteral("INTEGER");
        if (constraintText.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive))
            constraintText.replace(QRegularExpression(QStringLiteral("PRIMARY\\s+KEY"),
                                                      QRegularExpression::CaseInsensitiveOption),
                                   QStringLiteral("PRIMARY KEY AUTOINCREMENT"));
        else
            constraintText += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        break;
    case TypeClass::Text:
        // SQLite gives a bare MEMO column numeric affinity, which would store a
        // memo that looks like a number as that number ("007" as 7); "MEMO TEXT"
        // keeps every value as the text it is and still reads as MEMO.
        words << typeText;
        if (definition[1].isWord(u"MEMO"))
            words << QStringLiteral("TEXT");
        // Access compares text without regard to case.
        words << QStringLiteral("COLLATE NOCASE");
        break;
    case TypeClass::Other:
        words << typeText;
        break;
    }
    if (!constraintText.trimmed().isEmpty())
        words << constraintText.trimmed();
    // Name TEXT(50) NOT NULL gives Name TEXT(50) COLLATE NOCASE NOT NULL followed by the width
    // check.
    return words.join(u' ') + acceptanceCheck(definition[0].text, type->accepts, width);
}

TranslatedStatement translateCreateTable(const Tokens& tokens)
{
    // Counts on the solid tokens CREATE, TABLE, name, (: the table name must be one token, and the
    // definitions run to the parenthesis that closes the one at index 3.
    const Tokens solid = solidTokens(tokens);
    // CREATE TABLE name ( ... )
    if (solid.size() < 5 || !solid[3].isPunct(u'('))
        throw syntaxError(QStringLiteral("CREATE TABLE statement"));
    int depth = 0;
    std::size_t close = 3;
    for (; close < solid.size(); ++close) {
        if (solid[close].isPunct(u'('))
            ++depth;
        else if (solid[close].isPunct(u')') && --depth == 0)
            break;
    }
    // Nothing but an optional semicolon may follow that parenthesis; the semicolon is not carried
    // into the result.
    const bool onlySemicolonAfter = close + 1 == solid.size() || (close + 2 == solid.size() && solid.back().isPunct(u';'));
    if (close >= solid.size() || !onlySemicolonAfter)
        throw syntaxError(QStringLiteral("CREATE TABLE statement"));

    QStringList definitions;
    for (const Tokens& definition : splitTopLevel(solid.begin() + 4, solid.begin() + static_cast<long>(close))) {
        if (isTableConstraint(definition)) {
            QStringList words;
            for (const auto& token : definition)
                words << token.text;
            definitions << words.join(u' ');
        } else {
            definitions << translateColumnDefinition(definition);
        }
    }
    return {{QStringLiteral("CREATE TABLE %1 (%2)").arg(solid[2].text, definitions.join(QStringLiteral(", ")))}, {}};
}

std::optional<TranslatedStatement> translateAlterTableAdd(const Tokens& tokens)
{
    // Returns nullopt, so the statement runs as written, when the fourth token is not ADD or the
    // fifth is CONSTRAINT; ADD followed by anything else but COLUMN throws.
    const Tokens solid = solidTokens(tokens);
    // ALTER TABLE name ADD COLUMN definition, definition ...
    if (solid.size() < 5 || !solid[3].isWord(u"ADD"))
        return std::nullopt;
    // Access wants the word COLUMN (or CONSTRAINT) after ADD.
    if (solid[4].isWord(u"CONSTRAINT"))
        return std::nullopt;
    if (!solid[4].isWord(u"COLUMN"))
        throw syntaxError(QStringLiteral("ALTER TABLE statement"));
    const std::size_t first = 5;
    auto last = solid.end();
    if (solid.back().isPunct(u';'))
        --last;
    TranslatedStatement translated;
    // Each definition becomes a statement of its own: ADD COLUMN a LONG, b TEXT(5) gives two ALTER
    // TABLE statements in that order.
    for (const Tokens& definition : splitTopLevel(solid.begin() + static_cast<long>(first), last))
        translated.statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                     .arg(solid[2].text, translateColumnDefinition(definition));
    return translated;
}

// DROP INDEX ix ON t becomes DROP INDEX ix, with ix and t handed back in indexOnTable with their
// brackets removed; without ON, the statement is passed on as written.
std::optional<TranslatedStatement> translateDropIndex(const Tokens& tokens)
{
    const Tokens solid = solidTokens(tokens);
    // DROP INDEX name ON table
    if (solid.size() < 5 || !solid[3].isWord(u"ON"))
        return std::nullopt;
    auto unbracket = [](const QString& name) {
        return name.startsWith(u'[') ? name.mid(1, name.size() - 2) : name;
    };
    TranslatedStatement translated;
    translated.statements << QStringLiteral("DROP INDEX %1").arg(solid[2].text);
    translated.indexOnTable = std::make_pair(unbracket(solid[2].text), unbracket(solid[4].text));
    return translated;
}

}  // namespace

TranslatedStatement translateAccessSql(const QString& statement)
{
    // Normalising comes before every path, so even statements passed through get their
    // double-quoted literals and bracketed Order; only the leading words are matched on solid
    // tokens, and the translators get the full list.
    Tokens tokens = tokenize(statement);
    normaliseTokens(tokens);
    const Tokens solid = solidTokens(tokens);
    auto startsWith = [&](QStringView first, QStringView second) {
        return solid.size() >= 2 && solid[0].isWord(first) && solid[1].isWord(second);
    };

    if (startsWith(u"CREATE", u"TABLE"))
        return translateCreateTable(tokens);
    if (startsWith(u"ALTER", u"TABLE")) {
        if (auto translated = translateAlterTableAdd(tokens))
            return *translated;
    }
    if (startsWith(u"DROP", u"INDEX")) {
        if (auto translated = translateDropIndex(tokens))
            return *translated;
    }
    // Any other statement is rejoined with its own spacing.
    return {{join(tokens.begin(), tokens.end())}, {}};
}

std::optional<QString> accessMessageOfCheck(const QString& engineMessage)
{
    // Only engine messages that begin with the CHECK failure text are mapped; the width name is
    // looked for before the type name, and any other message gives nullopt.
    if (!engineMessage.startsWith(QStringLiteral("CHECK constraint failed")))
        return std::nullopt;
    if (engineMessage.contains(QString::fromUtf16(kWidthCheckName)))
        return QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                              "Try inserting or pasting less data.");
    if (engineMessage.contains(QString::fromUtf16(kTypeCheckName)))
        return QStringLiteral("Data type mismatch in criteria expression.");
    return std::nullopt;
}

int adoTypeOfDeclaredType(const QString& declaredType)
{
    // Reads the first word and whether a parenthesised part follows it: TEXT(50) gives kVarWChar,
    // plain TEXT gives kLongVarWChar, and MEMO TEXT (as translateColumnDefinition writes it) gives
    // kLongVarWChar. An unknown or empty type gives kEmpty.
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z_]+)\\s*(\\(.*\\))?"));
    const auto match = form.match(declaredType);
    const QString word = match.captured(1).toUpper();
    const bool hasWidth = !match.captured(2).isEmpty();

    if (word == u"COUNTER" || word == u"LONG" || word == u"INTEGER" || word == u"INT")
        return ado::kInteger;
    if (word == u"SHORT" || word == u"SMALLINT")
        return ado::kSmallInt;
    if (word == u"BYTE")
        return ado::kUnsignedTinyInt;
    if (word == u"BIGINT")
        return ado::kBigInt;
    if (word == u"CHAR" || word == u"VARCHAR")
        return ado::kVarWChar;
    if (word == u"TEXT")
        return hasWidth ? ado::kVarWChar : ado::kLongVarWChar;
    if (word == u"MEMO")
        return ado::kLongVarWChar;
    if (word == u"BIT" || word == u"YESNO" || word == u"LOGICAL")
        return ado::kBoolean;
    if (word == u"DOUBLE" || word == u"FLOAT")
        return ado::kDouble;
    if (word == u"REAL" || word == u"SINGLE")
        return ado::kSingle;
    if (word == u"CURRENCY" || word == u"MONEY")
        return ado::kCurrency;
    if (word == u"DECIMAL" || word == u"NUMERIC")
        return ado::kNumeric;
    if (word == u"DATETIME" || word == u"DATE" || word == u"TIME")
        return ado::kDbTimeStamp;
    if (word == u"GUID")
        return ado::kGuid;
    if (word == u"BINARY")
        return ado::kVarBinary;
    if (word == u"BLOB" || word == u"LONGBINARY")
        return ado::kLongVarBinary;
    return ado::kEmpty;
}

}  // namespace platform::db::localfile
