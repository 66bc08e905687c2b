#pragma once
// The monitor's notifications as the user sees them: its icon in the
// notification area, with a tooltip and balloon tips, and the programs it
// starts next to itself (the balloon program and the reboot reminder).

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "core/base/win/tray_icon_win.h"
#include "core/client/program/client_programs.h"
#include "monitor/report_reactions.h"

namespace monitor {


// Every balloon tip's title.
inline constexpr wchar_t kTrayBalloonTitle[] = L"PAVEオンラインアップデート for Q-Charter";
// How long the shell shows a balloon tip.
inline constexpr UINT kTrayBalloonTimeoutMs = 30000;
// The longest balloon tip text, and where a longer one is cut before "...".
inline constexpr std::size_t kTrayBalloonTextChars = 255;
inline constexpr std::size_t kTrayBalloonCutChars = 252;

class CTrayNotifier : public CNotifier {
 public:
  // window: the monitor's main window, which owns the icon. iconPauseMs: the
  // pause before the icon is removed; retryPause: between two tries to add
  // the icon while the notification area is not ready.
  CTrayNotifier(HWND window, DWORD iconPauseMs, core::TrayPause retryPause);

  void SetTrayTip(unsigned int stringId, const std::wstring& text) override;
  void ShowTrayBalloon(std::uint32_t infoFlags, unsigned int stringId,
                       const std::wstring& text) override;
  void ClearTrayBalloon() override;
  void StartBalloon(const std::wstring& arguments) override;
  void StartRebootReminder() override;
  void RemoveTrayIconAfterPause() override;

 private:
  // Changes the shown icon with the record's flags set to icon, tip and
  // message, and info when withBalloon.
  void ModifyIcon(bool withBalloon);

  HWND window_;
  DWORD iconPauseMs_;
  core::TrayPause retryPause_;
  // The icon's record, made with the first tooltip and kept to the end.
  std::unique_ptr<NOTIFYICONDATAW> icon_;
};

}  // namespace monitor
