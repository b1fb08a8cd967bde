#pragma once

#include <QString>

namespace modCreateGuid {

// Writes a new GUID in registry form ({XXXXXXXX-...}, upper case, 38 characters)
// into prmGuid and returns 0; returns -1 and leaves prmGuid alone on failure.
long fncCreateGuid(QString& prmGuid);

}  // namespace modCreateGuid
