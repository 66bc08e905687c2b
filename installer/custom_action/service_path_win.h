#pragma once
// The client's service must be started by its quoted path: a path with a
// space ("C:\Program Files\...") that is not quoted lets the system start
// "C:\Program.exe" in its place, as SYSTEM. Windows Installer quotes it;
// not every installer engine does.

#include <windows.h>

#include <string>

namespace installer {

// Quotes the image path of the service when it is not quoted. 0 (also when
// there was nothing to do) or the system's error code; quoted gets the path
// as it is now.
DWORD QuoteServiceImagePath(const wchar_t* serviceName, std::wstring& imagePath);

}  // namespace installer
