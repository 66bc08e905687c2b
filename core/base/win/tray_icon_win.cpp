#include "core/base/win/tray_icon_win.h"

#include <cwchar>

#include "core/base/strings/text_cut.h"

namespace core {

void PauseBeforeTrayRetry() { ::Sleep(kTrayRetryPauseMs); }

NOTIFYICONDATAW MakeTrayIconRecord(HWND window, UINT id) {
  NOTIFYICONDATAW record = {};
  record.cbSize = NOTIFYICONDATAW_V3_SIZE;
  record.hWnd = window;
  record.uID = id;
  return record;
}

void CopyTrayText(wchar_t* field, std::size_t fieldChars, const std::wstring& text) {
  if (field == nullptr || fieldChars == 0) return;
  const std::wstring cut = CutText(text, fieldChars - 1);
  std::wmemcpy(field, cut.c_str(), cut.size() + 1);
}

bool AddTrayIcon(NOTIFYICONDATAW& record, const TrayPause& pause, const TrayNotify& notify) {
  if (record.hIcon == nullptr || !notify) return false;
  const auto pauseOnce = [&pause] {
    if (pause) pause();
  };
  if (notify(NIM_ADD, &record)) return true;
  for (int retry = 0; retry < kTrayAddRetries; ++retry) {
    pauseOnce();
    if (notify(NIM_MODIFY, &record)) return true;
    if (notify(NIM_ADD, &record)) return true;
  }
  if (::GetLastError() != ERROR_TIMEOUT) return false;
  pauseOnce();
  return notify(NIM_MODIFY, &record) != FALSE;
}

bool DeleteTrayIcon(const NOTIFYICONDATAW& record) {
  NOTIFYICONDATAW removal = MakeTrayIconRecord(record.hWnd, record.uID);
  return ::Shell_NotifyIconW(NIM_DELETE, &removal) != FALSE;
}

}  // namespace core
