#pragma once

namespace admin {

// The program's exit status, as its manual page documents it.
namespace exitcode {
inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 1;  // the command ran and did not do its work; status: damaged or unknown
inline constexpr int kUsage = 2;   // the command line is wrong; nothing was done
inline constexpr int kBehind = 3;  // status: sound, with upgrade steps pending
}  // namespace exitcode

}  // namespace admin
