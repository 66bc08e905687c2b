#pragma once
// The client's programs that are running from the installed folder, as the
// installer meets them before it replaces or removes their files.

#include <string>

namespace installer {

// Ends every process of the program fileName whose image lies in folder,
// waiting up to a few seconds for each to be gone. The number of processes
// ended; failed counts those that could not be.
int EndRunningProgram(const std::wstring& folder, const wchar_t* fileName, int& failed);

}  // namespace installer
