#include "balloon/balloon_app_win.h"

#include "balloon/balloon_frame_win.h"
#include "balloon/balloon_ids.h"
#include "balloon/command_line_info.h"
#include "balloon/gdiplus_win.h"
#include "core/base/win/resource_string_win.h"
#include "core/client/program/program_shell_win.h"
#include "core/client/trust/file_not_trusted_dialog_win.h"

namespace balloon {

using namespace core;

namespace {

// No lock (a newer balloon closes the older one instead) and no log.
constexpr ClientProgram kBalloonProgram = {nullptr, nullptr};

// GDI+ from construction to destruction.
class CGdiplusSession {
 public:
  CGdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~CGdiplusSession() {
    if (started_) Gdiplus::GdiplusShutdown(token_);
  }
  CGdiplusSession(const CGdiplusSession&) = delete;
  CGdiplusSession& operator=(const CGdiplusSession&) = delete;

  bool Started() const { return started_; }

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

int CALLBACK CountFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

// Posts command 8 to every balloon program's frame that is there.
void CloseOlderBalloons() {
  for (HWND frame = ::FindWindowExW(HWND_MESSAGE, nullptr, kBalloonFrameClassName, nullptr);
       frame != nullptr;
       frame = ::FindWindowExW(HWND_MESSAGE, frame, kBalloonFrameClassName, nullptr)) {
    ::PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDC_BALLOON_CLOSE, 0), 0);
  }
}

}  // namespace

bool HasMeiryo() {
  const HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return false;
  LOGFONTW font{};
  font.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynW(font.lfFaceName, L"メイリオ", LF_FACESIZE);
  bool found = false;
  ::EnumFontFamiliesExW(screen, &font, &CountFont, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

CVORNABalloonApp::CVORNABalloonApp(UINT autoCloseMs) : autoCloseMs_(autoCloseMs) {}

int CVORNABalloonApp::Run(const std::vector<std::wstring>& arguments) {
  return RunClientProgram(kBalloonProgram, [&] { return InitInstance(arguments); });
}

int CVORNABalloonApp::InitInstance(const std::vector<std::wstring>& arguments) {
  // The older program closes its balloon and ends on its own; nobody waits.
  CloseOlderBalloons();

  const BalloonRequest request = ParseBalloonCommandLine(arguments);
  if (request.action == BalloonRequest::Action::Quit) return 0;

  const CGdiplusSession gdiplus;
  if (request.action == BalloonRequest::Action::Notice) {
    CFileNotTrustedDlg(IDD_FILE_NOT_TRUSTED,
                       FormatResourceString(IDS_MODULE_NOT_TRUSTED, request.text))
        .DoModal(nullptr);
    return 0;
  }
  if (!gdiplus.Started()) return kBalloonNotShownExitCode;

  CMainFrame frame(
      {request.kind, request.text, request.noAutoClose, request.noMeiryo, autoCloseMs_});
  if (!frame.Create()) return kBalloonNotShownExitCode;
  RunMessageLoop(frame.GetBalloonHwnd());
  return 0;
}

}  // namespace balloon
