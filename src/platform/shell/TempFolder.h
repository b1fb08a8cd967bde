#pragma once

#include "util/NumberedError.h"

#include <QString>

#include <stdexcept>

namespace platform::shell {

// A failure of the file services, with the system's error number.
class FileServiceError : public NumberedError {
public:
    using NumberedError::NumberedError;
};

// The user's temporary folder, with a trailing "/": "tmp" in the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache). Unlike the shared /tmp it
// belongs to the user alone, so that fixed file names in it cannot be taken
// first by somebody else. Created with mode 0700 when missing.
QString userTempFolder();

// Makes sure `path` is a folder only its owner can write to: created with mode
// 0700 when missing (with the missing folders above it); an existing one must
// be a real folder (not a link) owned by the user and writable by nobody else.
// Throws FileServiceError otherwise.
void requirePrivateFolder(const QString& path);

}  // namespace platform::shell
