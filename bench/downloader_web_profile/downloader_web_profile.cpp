// downloader_web_profile: VORNADownloaderWeb's program (its lock, hidden
// frame, worker thread and the real server operations) with clocks on what
// its time goes to, for the downloader benchmark. The clocks sit on the
// system calls the run makes, not in the client's code: this program's
// imports are redirected to timed calls of the same functions, and so are
// the entry points the run looks up in the libraries it loads itself.
//
//   downloader_web_profile
//
// Runs like VORNADownloaderWeb.exe and ends with its exit code, after
// printing the milliseconds spent in each part:
//   part transfer MS     WinINet: sessions, connections, requests, reads
//   part connectivity MS the connectivity test before each server operation
//   part signature MS    WinVerifyTrust and reading the signer's name
//   part libraries MS    loading and unloading system libraries on demand
//   part unpacking MS    SetupIterateCabinetW of the signed documents
//   part package MS      the module packages' own processes, from their
//                        start through the shell to their end
//   part table MS        adding, sorting and writing the distribution table
//   part files MS        the file system: files and folders made, read,
//                        written, flushed, looked up, deleted
//   part security MS     access lists and tokens: the folders' protection
//   part registry MS     reading the registry
//   in-process MS        from the entry point to its end
// and, for each timed function that was called,
//   call NAME COUNT MS
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <setupapi.h>
#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wininet.h>
#include <wintrust.h>

#include <memory>
#include <mutex>
#include <cstring>
#include <set>
#include <string>

#include "bench/profile/import_clock_win.h"
#include "core/base/files/folders_win.h"
#include "core/client/trust/notice_audience_win.h"
#include "downloader_web/downloader_web_frame_win.h"
#include "downloader_web/server_operations_win.h"
#include "tests/win/helpers/print_line.h"

using namespace bench_profile;
using namespace core;
using namespace downloader_web;

namespace {

enum Part {
  kTransfer,
  kConnectivity,
  kSignature,
  kLibraries,
  kUnpacking,
  kPackage,
  kTable,
  kFiles,
  kSecurity,
  kRegistry,
  kPartCount
};
constexpr const wchar_t* kPartNames[kPartCount] = {
    L"transfer", L"connectivity", L"signature", L"libraries", L"unpacking",
    L"package",  L"table",        L"files",     L"security",  L"registry"};

// The processes of module packages: their wait counts as the package's time.
std::mutex g_packagesLock;
std::set<HANDLE> g_packages;

using ShellExecuteExFunction = decltype(&::ShellExecuteExW);
using WaitFunction = decltype(&::WaitForSingleObject);
using GetProcAddressFunction = decltype(&::GetProcAddress);
ShellExecuteExFunction g_shellExecuteEx = nullptr;
WaitFunction g_wait = nullptr;
GetProcAddressFunction g_getProcAddress = nullptr;

BOOL WINAPI TimedShellExecuteEx(SHELLEXECUTEINFOW* info) {
  const CPartClock clock(kPackage);
  const BOOL started = g_shellExecuteEx(info);
  if (started && info->hProcess) {
    const std::lock_guard<std::mutex> lock(g_packagesLock);
    g_packages.insert(info->hProcess);
  }
  return started;
}

DWORD WINAPI TimedWait(HANDLE handle, DWORD milliseconds) {
  bool package = false;
  {
    const std::lock_guard<std::mutex> lock(g_packagesLock);
    package = g_packages.erase(handle) != 0;
  }
  if (!package) return g_wait(handle, milliseconds);
  const CPartClock clock(kPackage);
  return g_wait(handle, milliseconds);
}

// The signature check looks its entry points up in the libraries it loads.
FARPROC WINAPI TimedGetProcAddress(HMODULE library, const char* name) {
  const FARPROC found = g_getProcAddress(library, name);
  if (reinterpret_cast<ULONG_PTR>(name) >> 16 == 0) return found;  // an ordinal
  const std::string text = name;
  if (text == "WinVerifyTrust") return TIME_LOOKUP(kSignature, WinVerifyTrust, found);
  if (text == "WTHelperProvDataFromStateData") {
    return TIME_LOOKUP(kSignature, WTHelperProvDataFromStateData, found);
  }
  if (text == "WTHelperGetProvSignerFromChain") {
    return TIME_LOOKUP(kSignature, WTHelperGetProvSignerFromChain, found);
  }
  if (text == "WTHelperGetProvCertFromChain") {
    return TIME_LOOKUP(kSignature, WTHelperGetProvCertFromChain, found);
  }
  if (text == "CertGetNameStringW") return TIME_LOOKUP(kSignature, CertGetNameStringW, found);
  if (text == "InternetGetConnectedState") {
    return TIME_LOOKUP(kConnectivity, InternetGetConnectedState, found);
  }
  return found;
}

void RedirectSystemCalls() {
  TIME_IMPORT(kTransfer, "WININET.dll", HttpOpenRequestW);
  TIME_IMPORT(kTransfer, "WININET.dll", HttpQueryInfoW);
  TIME_IMPORT(kTransfer, "WININET.dll", HttpSendRequestW);
  TIME_IMPORT(kTransfer, "WININET.dll", InternetCloseHandle);
  TIME_IMPORT(kTransfer, "WININET.dll", InternetConnectW);
  TIME_IMPORT(kTransfer, "WININET.dll", InternetCrackUrlW);
  TIME_IMPORT(kTransfer, "WININET.dll", InternetOpenW);
  TIME_IMPORT(kTransfer, "WININET.dll", InternetQueryOptionW);
  TIME_IMPORT(kTransfer, "WININET.dll", InternetReadFile);
  TIME_IMPORT(kTransfer, "WININET.dll", InternetSetOptionW);
  TIME_IMPORT(kUnpacking, "SETUPAPI.dll", SetupIterateCabinetW);
  TIME_IMPORT(kLibraries, "KERNEL32.dll", LoadLibraryExW);
  TIME_IMPORT(kLibraries, "KERNEL32.dll", LoadLibraryW);
  TIME_IMPORT(kLibraries, "KERNEL32.dll", FreeLibrary);
  TIME_IMPORT(kFiles, "KERNEL32.dll", CreateFileW);
  TIME_IMPORT(kFiles, "KERNEL32.dll", ReadFile);
  TIME_IMPORT(kFiles, "KERNEL32.dll", WriteFile);
  TIME_IMPORT(kFiles, "KERNEL32.dll", FlushFileBuffers);
  TIME_IMPORT(kFiles, "KERNEL32.dll", DeleteFileW);
  TIME_IMPORT(kFiles, "KERNEL32.dll", CreateDirectoryW);
  TIME_IMPORT(kFiles, "KERNEL32.dll", RemoveDirectoryW);
  TIME_IMPORT(kFiles, "KERNEL32.dll", FindFirstFileW);
  TIME_IMPORT(kFiles, "KERNEL32.dll", FindNextFileW);
  TIME_IMPORT(kFiles, "KERNEL32.dll", GetFileAttributesW);
  TIME_IMPORT(kFiles, "KERNEL32.dll", GetFileInformationByHandle);
  TIME_IMPORT(kFiles, "KERNEL32.dll", SetFileInformationByHandle);
  TIME_IMPORT(kFiles, "KERNEL32.dll", SetEndOfFile);
  TIME_IMPORT(kSecurity, "ADVAPI32.dll", GetSecurityInfo);
  TIME_IMPORT(kSecurity, "ADVAPI32.dll", SetNamedSecurityInfoW);
  TIME_IMPORT(kSecurity, "ADVAPI32.dll", SetKernelObjectSecurity);
  TIME_IMPORT(kSecurity, "ADVAPI32.dll", OpenProcessToken);
  TIME_IMPORT(kSecurity, "ADVAPI32.dll", GetTokenInformation);
  TIME_IMPORT(kSecurity, "ADVAPI32.dll", LookupAccountSidW);
  TIME_IMPORT(kSecurity, "ADVAPI32.dll", ConvertStringSecurityDescriptorToSecurityDescriptorW);
  TIME_IMPORT(kRegistry, "ADVAPI32.dll", RegOpenKeyExW);
  TIME_IMPORT(kRegistry, "ADVAPI32.dll", RegQueryValueExW);
  TIME_IMPORT(kRegistry, "ADVAPI32.dll", RegEnumKeyExW);
  TIME_IMPORT(kRegistry, "ADVAPI32.dll", RegCloseKey);
  g_shellExecuteEx = reinterpret_cast<ShellExecuteExFunction>(
      RedirectImport("SHELL32.dll", "ShellExecuteExW", reinterpret_cast<void*>(&TimedShellExecuteEx)));
  g_wait = reinterpret_cast<WaitFunction>(
      RedirectImport("KERNEL32.dll", "WaitForSingleObject", reinterpret_cast<void*>(&TimedWait)));
  g_getProcAddress = reinterpret_cast<GetProcAddressFunction>(RedirectImport(
      "KERNEL32.dll", "GetProcAddress", reinterpret_cast<void*>(&TimedGetProcAddress)));
}

// The real operations; the distribution table's share of the run timed.
class CTimedOperations : public CDownloadOperations {
 public:
  DownloadStatus ReadProxyCredentials(ProxyCredentials** credentials) override {
    return real_.ReadProxyCredentials(credentials);
  }
  DownloadStatus FetchUpdateInfoKeys(UpdateKeyList* keys,
                                     const ProxyCredentials* credentials) override {
    return real_.FetchUpdateInfoKeys(keys, credentials);
  }
  DownloadStatus FetchUpdateModules(const UpdateKeyInfo* key, UpdateModuleList* modules,
                                    const ProxyCredentials* credentials) override {
    return real_.FetchUpdateModules(key, modules, credentials);
  }
  DownloadStatus DownloadModuleFile(const ProxyCredentials* credentials,
                                    const UpdateModuleInfo* module, const wchar_t* updatesFolder,
                                    std::unique_ptr<CHeldFile>& heldPackage) override {
    return real_.DownloadModuleFile(credentials, module, updatesFolder, heldPackage);
  }
  void AddModule(const UpdateKeyInfo* key, const UpdateModuleInfo* module) override {
    const CPartClock clock(kTable);
    real_.AddModule(key, module);
  }
  int GetModuleCount() const override { return real_.GetModuleCount(); }
  void SortDistribution() override {
    const CPartClock clock(kTable);
    real_.SortDistribution();
  }
  void WriteDistributionTable(const std::wstring& path) override {
    const CPartClock clock(kTable);
    real_.WriteDistributionTable(path);
  }

 private:
  CServerOperations real_;
};

std::wstring Text(double milliseconds) {
  wchar_t text[32] = {};
  ::swprintf(text, 32, L"%.1f", milliseconds);
  return text;
}

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const long long start = Now();
  RedirectSystemCalls();
  CTimedOperations operations;
  const int exitCode = RunDownloaderWebApp(operations, GetCommonAppDataFolder(),
                                           UserCanSeeWindows(CurrentDesktopFacts()));
  for (int part = 0; part < kPartCount; ++part) {
    PrintUtf8Line(std::wstring(L"part ") + kPartNames[part] + L" " + Text(PartMilliseconds(part)));
  }
  PrintUtf8Line(L"in-process " + Text(Milliseconds(Now() - start)));
  EachTimedFunction([](const char* name, long long calls, double milliseconds) {
    PrintUtf8Line(L"call " + Wide(name) + L" " + std::to_wstring(calls) + L" " + Text(milliseconds));
  });
  return exitCode;
}
