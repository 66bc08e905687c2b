#pragma once

#include "core/client/program/client_programs.h"

namespace core {

// The balloon program (balloon/) as the monitor and the reboot reminder start
// it: its file name, beside their own, and its command line
// (balloon/command_line_info.h reads it).

// Options followed by a module's name in quotation marks.
inline constexpr wchar_t kCannotRunBalloonOption[] = L"/a";
inline constexpr wchar_t kStartedBalloonOption[] = L"/l";
inline constexpr wchar_t kNotTrustedNoticeOption[] = L"/fnt";

// Whole command lines.
inline constexpr wchar_t kCompletedBalloonArguments[] = L"/c";
inline constexpr wchar_t kRestartBalloonArguments[] = L"/r";
inline constexpr wchar_t kCloseBalloonArguments[] = L"/q";

}  // namespace core
