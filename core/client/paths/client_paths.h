#pragma once
// Names of the client's shared files and folders, and the paths made of them.

#include <string>

namespace core {

// The client data folder, below the common application data folder.
inline constexpr wchar_t kClientDataRelativePath[] = L"Nortavi\\PaveOnlineUpdateLI\\client";

// In the client data folder: the updates folder, with the distribution table
// and one folder per module, the updater's temporary folder and the folder
// of the setups' logs.
inline constexpr wchar_t kUpdatesFolderName[] = L"updates";
inline constexpr wchar_t kUpdaterTempFolderName[] = L"temp";
inline constexpr wchar_t kSetupLogsFolderName[] = L"logs";
inline constexpr wchar_t kDistributionTableFileName[] = L"DistributionInfo.tbl";

// The programs a module folder may hold besides its setup: the start program
// the downloaders run once after bringing the module, and the check program
// the updater runs before the setup.
inline constexpr wchar_t kStartProgramFileName[] = L"START.EXE";
inline constexpr wchar_t kCheckProgramFileName[] = L"CHECK.EXE";
inline constexpr wchar_t kSetupProgramFileName[] = L"SETUP.EXE";

inline constexpr wchar_t kErrorLogFileName[] = L"VORNAError.log";
inline constexpr wchar_t kUpdateLogFileName[] = L"VORNAUpdate.log";
inline constexpr wchar_t kStepLogFileName[] = L"VORNAStep.log";

// What the programs write into the logs' program column.
inline constexpr wchar_t kDownloaderLogName[] = L"VORNADownloader.exe";
inline constexpr wchar_t kUpdaterLogName[] = L"VORNAUpdater.exe";
inline constexpr wchar_t kMonitorLogName[] = L"VORNAMonitor.exe";

// "<common>\Nortavi\PaveOnlineUpdateLI\client" below a common application
// data folder (one trailing backslash of it ignored); empty when that is empty.
std::wstring ClientDataFolderUnder(const std::wstring& commonAppDataFolder);

// The updates folder "<client data folder>\updates"; empty when the common
// application data folder is empty.
std::wstring UpdatesFolderUnder(const std::wstring& commonAppDataFolder);

// The client data folder below this machine's common application data folder,
// whether it exists or not; empty when that folder is unknown. Windows only
// (client_paths_win.cpp).
std::wstring GetClientDataFolder();

}  // namespace core
