#pragma once

#include "util/NumberedError.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <utility>
#include <vector>

namespace office {

// A failure of a command-file writer, with the run-time error number that
// callers see.
class CommandFileError : public NumberedError {
public:
    static constexpr int kInvalidValue = 5;  // a value that would change the command (a line break)
    static constexpr int kBadFileName = 52;  // no file name (the work folder could not be had)
    static constexpr int kFileAccess = 75;   // the file could not be created, written or removed

    using NumberedError::NumberedError;
};

// One command for the main application, as the ".edf" file carries it: the
// line "Command=" + name, then key=value lines in the order they were added.
// Values are written exactly as given. A value (or key) holding a line break
// would add lines of its own to the command, so it is refused when it is
// added: an invalid command never exists and never reaches a file.
class CommandFile {
public:
    using Line = std::pair<QString, QString>;

    explicit CommandFile(const QString& command);

    // Adds "key=value". Throws CommandFileError (kInvalidValue) on a line break.
    CommandFile& add(const QString& key, const QString& value);
    // Adds one line per element of a Tab-separated list, unless the list is
    // blank (empty after removing spaces). With `numbered` the keys are
    // key1, key2, ...; otherwise every line has the key itself.
    CommandFile& addList(const QString& key, const QString& tabList, bool numbered);

    const QString& command() const { return m_command; }
    const std::vector<Line>& lines() const { return m_lines; }

    // The file's bytes: every line ends in CR LF, text in the locale's
    // character set, no byte-order mark.
    QByteArray bytes() const;

    // Creates `path` (or cuts an existing file to nothing), writes the
    // command and closes the file. Throws CommandFileError when the file
    // cannot be created or written.
    void writeTo(const QString& path) const;

private:
    QString m_command;
    std::vector<Line> m_lines;
};

}  // namespace office
