#include "import/ImportValue.h"

#include "platform/db/AdoType.h"
#include "platform/db/ResultTable.h"
#include "util/Blanks.h"

namespace ado = platform::db::ado;
using platform::db::BindValue;
using platform::db::StoredValue;

namespace {

bool holdsText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

}  // namespace

QVariant importValue(const QVariant& value, int adoType)
{
    if (platform::db::isNull(value))
        return {};
    if (adoType == ado::kBoolean) {
        // A text in a yes/no column (a file written without its checks) is
        // handed on as it is, for the target to refuse.
        if (holdsText(value))
            return value;
        return value.toBool();
    }
    if (ado::isNumberType(adoType)) {
        if (holdsText(value) && trimBlanks(value.toString()).isEmpty())
            return 0;
        return value;
    }
    if (ado::isTextType(adoType) && holdsText(value)) {
        const QString text = trimBlanks(value.toString());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return value;
}

BindValue importValue(const StoredValue& value, int adoType)
{
    switch (value.kind) {
    case StoredValue::Kind::Null:
        return value;
    case StoredValue::Kind::Text:
        // Keys are looked up as QVariants: a text goes in as the bytes that
        // road would write, so that the next run finds it.
        if (adoType == ado::kDbTimeStamp || !platform::db::readsBackUnchanged(value.bytes))
            break;
        if (ado::isNumberType(adoType))
            return trimBlanks(value.bytes).empty() ? StoredValue{StoredValue::Kind::Integer, 0, 0, {}} : value;
        if (ado::isTextType(adoType)) {
            const std::string_view text = trimBlanks(value.bytes);
            return text.empty() ? StoredValue{} : StoredValue{StoredValue::Kind::Text, 0, 0, text};
        }
        return value;
    case StoredValue::Kind::Integer:
    case StoredValue::Kind::Real:
    case StoredValue::Kind::Blob:
        if (adoType == ado::kBoolean)
            break;
        return value;
    }
    return importValue(platform::db::toVariant(value, adoType), adoType);
}
