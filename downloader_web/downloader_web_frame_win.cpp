#include "downloader_web/downloader_web_frame_win.h"

#include <cwchar>

#include "core/base/win/resource_string_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/program/program_shell_win.h"
#include "core/client/trust/file_not_trusted_dialog_win.h"
#include "downloader_web/downloader_web_ids.h"
#include "downloader_web/downloader_web_messages_win.h"

namespace downloader_web {

using namespace core;

namespace {

constexpr wchar_t kFrameClassName[] = L"VORNADownloaderWebFrame";

}  // namespace

// The worker's view of the frame: requests travel as window messages.
class CMainFrame::CWorkerFrame : public CRunFrame {
 public:
  explicit CWorkerFrame(HWND window) : window_(window) {}
  void ShowUpdateInfoNotTrusted() override { ::SendMessageW(window_, WM_UPDATEINFO_NOT_TRUSTED, 0, 0); }
  void ShowModuleNotTrusted(const wchar_t* moduleName) override {
    ::SendMessageW(window_, WM_MODULE_NOT_TRUSTED, reinterpret_cast<WPARAM>(moduleName), 0);
  }
  void Close() override { ::PostMessageW(window_, WM_CLOSE, 0, 0); }

 private:
  HWND window_;
};

CMainFrame::CMainFrame(CDownloadOperations& operations, std::wstring commonAppDataFolder,
                       bool noticesSeen)
    : operations_(operations),
      commonAppDataFolder_(std::move(commonAppDataFolder)),
      noticesSeen_(noticesSeen) {}

CMainFrame::~CMainFrame() {
  WaitForWorker();
  window_.Destroy();
}

void CMainFrame::WaitForWorker() const {
  if (worker_) ::WaitForSingleObject(worker_.Get(), INFINITE);
}

int CMainFrame::GetExitCode() const {
  WaitForWorker();
  return exitCode_;
}

bool CMainFrame::Create() {
  return window_.Create({kFrameClassName, L"", HiddenWindowStyle::Kind::kMessageOnly},
                        [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                          return HandleMessage(message, wParam, lParam, result);
                        });
}

bool CMainFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_CREATE: {
      HANDLE thread = ::CreateThread(nullptr, 0, WorkerThread, this, CREATE_SUSPENDED, nullptr);
      if (!thread) {
        result = -1;  // the frame's creation fails
        return true;
      }
      worker_.Reset(thread);
      ::ResumeThread(thread);
      return true;
    }
    case WM_UPDATEINFO_NOT_TRUSTED:
      if (!noticesSeen_) return true;
      CFileNotTrustedDlg(IDD_FILE_NOT_TRUSTED, LoadResourceString(IDS_UPDATE_INFO_NOT_TRUSTED))
          .DoModal(nullptr);
      return true;
    case WM_MODULE_NOT_TRUSTED: {
      if (!noticesSeen_) return true;
      const auto* moduleName = reinterpret_cast<const wchar_t*>(wParam);
      CFileNotTrustedDlg(IDD_FILE_NOT_TRUSTED,
                         FormatResourceString(IDS_MODULE_NOT_TRUSTED, moduleName ? moduleName : L""))
          .DoModal(nullptr);
      return true;
    }
    case WM_CLOSE:
      window_.Destroy();
      return true;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return true;
    default:
      return false;
  }
}

DWORD WINAPI CMainFrame::WorkerThread(void* parameter) {
  auto* frame = static_cast<CMainFrame*>(parameter);
  CWorkerFrame workerFrame(frame->window_.GetSafeHwnd());
  frame->exitCode_ = DownloadWorker(frame->operations_, workerFrame, frame->commonAppDataFolder_);
  return 0;
}

int RunDownloaderWebApp(CDownloadOperations& operations, const std::wstring& commonAppDataFolder,
                        bool noticesSeen) {
  return RunClientProgram(kDownloaderProgram, [&] {
    CMainFrame frame(operations, commonAppDataFolder, noticesSeen);
    if (!frame.Create()) return 0;
    RunMessageLoop();
    return frame.GetExitCode();
  });
}

}  // namespace downloader_web
