#pragma once

#include <QString>

namespace admin {

// `text` fit for one line of a terminal: line breaks, tabs, control and
// invisible format characters written as escapes (\n, \t, \x1b, \u202e), so
// that text read from a database can neither forge a line nor act on the
// terminal.
QString escapedForTerminal(const QString& text);

}  // namespace admin
