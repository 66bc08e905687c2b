#pragma once
// The client's programs by their file names. Every program of the client
// lies in one folder: a program that starts another looks for it beside
// itself, and the installer puts them all there.

namespace core {

inline constexpr wchar_t kServiceFileName[] = L"VORNAService.exe";
inline constexpr wchar_t kUpdaterFileName[] = L"VORNAUpdater.exe";
inline constexpr wchar_t kMonitorFileName[] = L"VORNAMonitor.exe";
inline constexpr wchar_t kBalloonProgramFileName[] = L"VORNABalloon.exe";
inline constexpr wchar_t kRebootReminderFileName[] = L"VORNAMonitorReboot.exe";
inline constexpr wchar_t kWebDownloaderFileName[] = L"VORNADownloaderWeb.exe";
inline constexpr wchar_t kFolderDownloaderFileName[] = L"VORNADownloader.exe";

// The update service that keeps the updater running, under this name.
inline constexpr wchar_t kServiceName[] = L"Nortavi PaveOnlineUpdateLI Client";

// The scheduled tasks the installer registers, in this folder of the Task
// Scheduler: the downloads as SYSTEM, and the monitor in the session of each
// logged-on user (the Users group).
inline constexpr wchar_t kTaskFolder[] = L"\\Nortavi";
inline constexpr wchar_t kDownloadTaskName[] = L"PaveOnlineUpdateLI Download";
inline constexpr wchar_t kMonitorTaskName[] = L"PaveOnlineUpdateLI Monitor";
inline constexpr wchar_t kSystemSid[] = L"S-1-5-18";
inline constexpr wchar_t kUsersSid[] = L"S-1-5-32-545";

}  // namespace core
