#pragma once

#include <QVariant>

// The value of a source field as the import writes it into the target, by the
// field's ado:: type: texts trimmed of blanks, an empty or all-blank text as
// null; booleans as yes/no values, which each engine stores in its own form
// (a MySQL BIT takes no other number than 0 and 1, an Access file stores yes
// as -1); a number held as an empty text as 0; everything
// else (numbers of any size, dates, identifiers, bytes, texts holding a NUL)
// unchanged, for the target to store exactly or refuse. The result is bound as
// a parameter, never written into the statement.
QVariant importValue(const QVariant& value, int adoType);
