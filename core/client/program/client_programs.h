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

}  // namespace core
