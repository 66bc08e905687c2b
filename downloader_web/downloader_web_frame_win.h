#pragma once
// The web downloader's hidden main window: a message-only window that starts
// the worker thread running the download sequence, shows the untrusted-file
// notice when the worker asks for it, and ends the program when the worker
// is done.

#include <windows.h>

#include <string>

#include "core/base/win/hidden_window_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "downloader_web/run_sequence_win.h"

namespace downloader_web {

// Sent by the worker, synchronously: the worker waits until the notice is
// closed. WM_MODULE_NOT_TRUSTED carries the module's name in wParam.
constexpr UINT WM_UPDATEINFO_NOT_TRUSTED = 2025;
constexpr UINT WM_MODULE_NOT_TRUSTED = 2026;

class CMainFrame {
 public:
  // noticesSeen: whether anybody can see the untrusted-file notice
  // (core/client/trust/notice_audience.h); when not, the worker's request
  // for one returns at once, as if it had been closed.
  CMainFrame(CDownloadOperations& operations, std::wstring commonAppDataFolder, bool noticesSeen);
  // Waits for the worker to end.
  ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Creates the window, which starts the worker. False when either fails.
  bool Create();
  // The worker's exit code, once the worker has ended (waits for it).
  int GetExitCode() const;

 private:
  class CWorkerFrame;
  static DWORD WINAPI WorkerThread(void* frame);
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void WaitForWorker() const;

  CDownloadOperations& operations_;
  std::wstring commonAppDataFolder_;
  bool noticesSeen_;
  core::CHiddenWindow window_;
  core::ScopedHandle worker_;
  int exitCode_ = 0;
};

// The whole program: the program shell, the frame and its message loop.
// Returns the exit code (0 at once when another downloader runs).
int RunDownloaderWebApp(CDownloadOperations& operations, const std::wstring& commonAppDataFolder,
                        bool noticesSeen);

}  // namespace downloader_web
