#pragma once

namespace admin {

// The program's exit status, as its manual page documents it.
namespace exitcode {
inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 1;  // the command ran and did not do its work
inline constexpr int kUsage = 2;   // the command line is wrong; nothing was done
}  // namespace exitcode

}  // namespace admin
