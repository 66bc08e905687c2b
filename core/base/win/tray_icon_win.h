#pragma once
// A program's icon in the notification area. At logon a program may start
// before the notification area is ready, so the icon is added with retries.

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <functional>
#include <string>

namespace core {

// After a refused add: how many more tries, and the pause before each.
constexpr int kTrayAddRetries = 10;
constexpr DWORD kTrayRetryPauseMs = 1000;

// The pause before a retry.
using TrayPause = std::function<void()>;
// One request to the notification area (NIM_ADD, NIM_MODIFY, ...):
// Shell_NotifyIconW, or a test's stand-in. Sets the last error on failure.
using TrayNotify = std::function<BOOL(DWORD message, NOTIFYICONDATAW* record)>;

// Sleeps kTrayRetryPauseMs.
void PauseBeforeTrayRetry();

// A record in the version-3 layout (cbSize NOTIFYICONDATAW_V3_SIZE, which
// has the balloon fields) for the icon `id` of `window`; all else empty.
NOTIFYICONDATAW MakeTrayIconRecord(HWND window, UINT id);

// Puts text into one of the record's text fields (szTip, szInfo,
// szInfoTitle): cut to the field less its terminating null (CutText, so a
// character is never cut in two), then null-terminated.
void CopyTrayText(wchar_t* field, std::size_t fieldChars, const std::wstring& text);
template <std::size_t N>
void CopyTrayText(wchar_t (&field)[N], const std::wstring& text) {
  CopyTrayText(field, N, text);
}

// Adds the record's icon. When the add fails, up to kTrayAddRetries times:
// pause, modify (an add may have taken effect although it reported
// failure), add; the first success ends it. When the last add failed with
// ERROR_TIMEOUT (a notification area too busy to answer), one more pause and
// modify. Nothing happens when the record has no icon. True when the icon
// was added or modified.
bool AddTrayIcon(NOTIFYICONDATAW& record, const TrayPause& pause = PauseBeforeTrayRetry,
                 const TrayNotify& notify = ::Shell_NotifyIconW);

// Removes the icon of the record's window and id.
bool DeleteTrayIcon(const NOTIFYICONDATAW& record);

}  // namespace core
