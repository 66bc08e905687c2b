#include "monitor/tray_notifier_win.h"

#include <utility>

#include "core/base/process/sibling_program_win.h"
#include "core/base/strings/text_cut.h"
#include "core/base/win/program_icon_ids.h"
#include "core/base/win/resource_string_win.h"
#include "core/client/program/balloon_program.h"

namespace monitor {

using namespace core;

namespace {

constexpr UINT kIconId = 0;
constexpr UINT kNoCallbackMessage = 0;
constexpr DWORD kInformationIcon = NIIF_INFO;

constexpr UINT kIconFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;

}  // namespace

CTrayNotifier::CTrayNotifier(HWND window, DWORD iconPauseMs, TrayPause retryPause)
    : window_(window), iconPauseMs_(iconPauseMs), retryPause_(std::move(retryPause)) {}

void CTrayNotifier::SetTrayTip(unsigned int stringId, const std::wstring& text) {
  const std::wstring tip = FormatResourceString(stringId, text);
  if (icon_) {
    CopyTrayText(icon_->szTip, tip);
    ModifyIcon(false);
    return;
  }
  icon_ = std::make_unique<NOTIFYICONDATAW>(MakeTrayIconRecord(window_, kIconId));
  icon_->uFlags = kIconFlags;
  icon_->uCallbackMessage = kNoCallbackMessage;
  icon_->hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_CLIENT_PROGRAM));
  icon_->uTimeout = kTrayBalloonTimeoutMs;
  CopyTrayText(icon_->szInfoTitle, kTrayBalloonTitle);
  icon_->dwInfoFlags = kInformationIcon;
  CopyTrayText(icon_->szTip, tip);
  // Without the icon the monitor goes on; tooltips and tips are then lost.
  AddTrayIcon(*icon_, retryPause_);
}

void CTrayNotifier::ShowTrayBalloon(std::uint32_t infoFlags, unsigned int stringId,
                                    const std::wstring& text) {
  if (!icon_) return;
  std::wstring balloon = FormatResourceString(stringId, text);
  if (balloon.size() > kTrayBalloonTextChars) balloon = CutText(balloon, kTrayBalloonCutChars) + L"...";
  CopyTrayText(icon_->szInfoTitle, kTrayBalloonTitle);
  CopyTrayText(icon_->szInfo, balloon);
  icon_->dwInfoFlags = infoFlags;
  ModifyIcon(true);
}

void CTrayNotifier::ClearTrayBalloon() {
  if (!icon_) return;
  icon_->dwInfoFlags = 0;
  CopyTrayText(icon_->szInfo, std::wstring());
  CopyTrayText(icon_->szInfoTitle, std::wstring());
  ModifyIcon(true);
}

void CTrayNotifier::StartBalloon(const std::wstring& arguments) {
  StartSiblingProgram(kBalloonProgramFileName, arguments);
}

void CTrayNotifier::StartRebootReminder() { StartSiblingProgram(kRebootReminderFileName, L""); }

void CTrayNotifier::RemoveTrayIconAfterPause() {
  if (!icon_) return;
  ::Sleep(iconPauseMs_);
  DeleteTrayIcon(*icon_);
}

void CTrayNotifier::ModifyIcon(bool withBalloon) {
  icon_->uFlags = kIconFlags | (withBalloon ? NIF_INFO : 0);
  ::Shell_NotifyIconW(NIM_MODIFY, icon_.get());
}

}  // namespace monitor
