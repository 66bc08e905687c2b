#pragma once
// What the reboot reminder tells the user: the tooltip of its icon.

#include <string>

namespace monitor_reboot {

// String 104, the request to restart the computer; empty when the program
// has no such string.
std::wstring RestartTip();

}  // namespace monitor_reboot
