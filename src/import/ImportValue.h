#pragma once

#include "platform/db/StoredValue.h"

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

// The same for a value as a file stores it, written as the QVariant road
// writes it. It stays in stored form where the conversion leaves it one (a
// trimmed text is a shorter view of the same bytes, a blank number 0), so
// that most texts are never decoded and encoded again; a number in a yes/no
// column, a date column's text and a text that would not read back as the
// same bytes take the QVariant road.
platform::db::BindValue importValue(const platform::db::StoredValue& value, int adoType);
