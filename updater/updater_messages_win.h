#pragma once
// What the updater writes to the error log and the update log.

#include <windows.h>

#include <cstdint>
#include <string>

namespace updater {

// String 200 with the path of a check or setup program that failed its
// signature check.
void ReportProgramNotTrusted(const std::wstring& path);

// "<name>が実行できませんでした。(<code>)": a setup that ended with a code
// other than 0 and 3010.
void ReportSetupFailed(const std::wstring& updateName, std::uint32_t exitCode);

// "<path>を開始できませんでした。(<code>)": a setup that the system would not
// start, with the system's error code.
void ReportSetupNotStarted(const std::wstring& path, unsigned long errorCode);

// The update log's line of an applied update: its ID in 16 lower-case
// hexadecimal digits and its name.
void ReportUpdateApplied(std::uint64_t updateId, const std::wstring& updateName);

// "No answer on <pipe> within <limit> ms.": a server of one of the monitor's
// pipes that neither wrote the command nor read a report in time.
void ReportPipeNotAnswering(const wchar_t* pipeName, DWORD limitMs);

}  // namespace updater
