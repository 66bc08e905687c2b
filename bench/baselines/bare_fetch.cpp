// bare_fetch: the baseline of the web downloader's transfers. It fetches
// URLs the way VORNADownloaderWeb.exe fetches each of its files, and does
// nothing else: for every URL an internet session of its own with the
// system's configured proxy and no cache, a connection and a GET request
// with the downloader's flags (a fresh copy, nothing cached, TLS for https),
// the status read, then 1 KiB reads of the body, each written to the file
// at once. No signature check, no unpacking, no log, no table.
//
//   bare_fetch [--checks] FOLDER URL...
//
// With --checks it also makes the system calls that the downloader makes
// around each transfer: a connectivity test before it, and the file flushed
// and its Authenticode signature checked (WinVerifyTrust, as the downloader
// asks) after it; still no unpacking, no log, no table.
//
// Each body goes to FOLDER under the URL's last path segment. Prints one
// line per URL, "fetched BYTES NAME", and ends with 0 when every request
// was answered 200 with its whole body (and, with --checks, every file's
// signature was accepted), else 1.
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/baselines/bare_signature_check.h"
#include "tests/win/helpers/print_line.h"

namespace {

constexpr wchar_t kUserAgent[] = L"PaveOnlineUpdateLiClient";
constexpr DWORD kReadPieceBytes = 1024;

struct Handle {
  explicit Handle(HINTERNET handle) : value(handle) {}
  ~Handle() {
    if (value) ::InternetCloseHandle(value);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET value;
};

std::wstring LastSegment(const std::wstring& url) {
  const std::size_t slash = url.rfind(L'/');
  return slash == std::wstring::npos ? url : url.substr(slash + 1);
}

bool g_checks = false;

// Whether the file's Authenticode signature is accepted, asked as the
// downloader asks, with "wintrust.dll" loaded for the check (the plain fetch
// does not load it).
bool SignatureAccepted(const std::wstring& path) {
  const HMODULE wintrust = ::LoadLibraryW(L"wintrust.dll");
  if (!wintrust) return false;
  using VerifyFunction = LONG(WINAPI*)(HWND, GUID*, LPVOID);
  const auto verify = reinterpret_cast<VerifyFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(wintrust, "WinVerifyTrust")));
  const bool accepted = verify && BareSignatureAccepted(verify, path, WTD_UICONTEXT_INSTALL);
  ::FreeLibrary(wintrust);
  return accepted;
}

// The body's byte count, or -1 when the transfer (or, with --checks, the
// signature check) failed.
long long Fetch(const std::wstring& url, const std::wstring& path) {
  if (g_checks) {
    DWORD state = 0;
    ::InternetGetConnectedState(&state, 0);
  }
  wchar_t host[256] = {}, object[2048] = {};
  URL_COMPONENTSW parts = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = object;
  parts.dwUrlPathLength = 2048;
  if (!::InternetCrackUrlW(url.c_str(), 0, 0, &parts)) return -1;
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;

  const Handle session(::InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                       INTERNET_FLAG_DONT_CACHE));
  if (!session.value) return -1;
  const Handle connection(::InternetConnectW(session.value, host, parts.nPort, nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, flags, 1));
  if (!connection.value) return -1;
  const Handle request(::HttpOpenRequestW(connection.value, L"GET", object, L"HTTP/1.1", nullptr,
                                          nullptr, flags, 1));
  if (!request.value || !::HttpSendRequestW(request.value, nullptr, 0, nullptr, 0)) return -1;
  DWORD status = 0, size = sizeof status;
  if (!::HttpQueryInfoW(request.value, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                        &size, nullptr) ||
      status != 200) {
    return -1;
  }

  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  long long received = 0;
  char piece[kReadPieceBytes];
  for (;;) {
    DWORD read = 0, written = 0;
    if (!::InternetReadFile(request.value, piece, kReadPieceBytes, &read)) {
      received = -1;
      break;
    }
    if (read == 0) break;
    if (!::WriteFile(file, piece, read, &written, nullptr) || written != read) {
      received = -1;
      break;
    }
    received += read;
  }
  if (g_checks && !::FlushFileBuffers(file)) received = -1;
  ::CloseHandle(file);
  if (g_checks && received >= 0 && !SignatureAccepted(path)) received = -1;
  return received;
}

}  // namespace

// A windows program, as the downloader is: no console is made for it. The
// runtime splits the command line: no shell library to load.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const int argc = __argc;
  wchar_t** const argv = __wargv;
  int first = 1;
  if (argc > 1 && std::wcscmp(argv[1], L"--checks") == 0) {
    g_checks = true;
    first = 2;
  }
  if (argc < first + 2) return 64;
  const std::wstring folder = argv[first];
  int failures = 0;
  for (int index = first + 1; index < argc; ++index) {
    const std::wstring name = LastSegment(argv[index]);
    const long long received = Fetch(argv[index], folder + L"\\" + name);
    if (received < 0) ++failures;
    PrintUtf8Line(L"fetched " + std::to_wstring(received) + L" " + name);
  }
  return failures == 0 ? 0 : 1;
}
