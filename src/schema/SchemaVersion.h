#pragma once

#include <QString>

namespace schema {

// The schema version the creation writes, and the newest one.
inline constexpr char16_t kCreatedVersion[] = u"1.0.8";
inline constexpr char16_t kCurrentVersion[] = u"1.1.8";

// Orders dotted versions ("0", "1.0.9", "1.1.0" ...) part by part.
int compareVersions(const QString& left, const QString& right);

}  // namespace schema
