#include "import/ImportValue.h"

#include "platform/db/AdoType.h"
#include "platform/db/ResultTable.h"
#include "util/Blanks.h"

namespace ado = platform::db::ado;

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
