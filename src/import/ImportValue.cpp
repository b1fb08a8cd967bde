#include "import/ImportValue.h"

#include "platform/db/AdoType.h"
#include "platform/db/ResultTable.h"
#include "util/Blanks.h"

namespace ado = platform::db::ado;

namespace {

bool isNumberType(int type)
{
    switch (type) {
    case ado::kSmallInt:
    case ado::kInteger:
    case ado::kSingle:
    case ado::kDouble:
    case ado::kDecimal:
    case ado::kTinyInt:
    case ado::kUnsignedTinyInt:
    case 18:
    case 19:
    case ado::kBigInt:
    case 21:
    case ado::kNumeric:
    case 139:
        return true;
    default:
        return false;
    }
}

bool isTextType(int type)
{
    return type == ado::kChar || type == ado::kWChar || (type >= ado::kVarChar && type <= ado::kLongVarWChar);
}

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
    if (isNumberType(adoType)) {
        if (holdsText(value) && trimBlanks(value.toString()).isEmpty())
            return 0;
        return value;
    }
    if (isTextType(adoType) && holdsText(value)) {
        const QString text = trimBlanks(value.toString());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return value;
}
