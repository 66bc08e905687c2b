#pragma once
// What the reboot reminder tells the user: the tooltip of its icon.

#include <string>

// String 104, the request to restart the computer; empty when the program
// has no such string.
std::wstring RestartTip();
