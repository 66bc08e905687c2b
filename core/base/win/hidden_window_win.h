#pragma once
// The window a client program keeps while it runs and never shows: the
// owner of its notices, the target of its timers, of the requests of its
// worker thread and of what other programs send it.

#include <windows.h>

#include <functional>

namespace core {

struct HiddenWindowStyle {
  enum class Kind {
    // A pop-up tool window of no size at 0,0 on the desktop, with the
    // program's icon (resource 128) in its class. Other programs see it
    // among the top-level windows (and send it broadcasts).
    kToolWindow,
    // A message-only window: no other program's broadcast reaches it, and
    // FindWindowExW(HWND_MESSAGE, ...) finds it by its class.
    kMessageOnly,
    // A top-level overlapped window at the default position and size,
    // without parent, and nothing but the procedure in its class (no icon,
    // cursor or background). It gets what the system and other programs
    // send to top-level windows.
    kTopLevel,
  };

  const wchar_t* className;
  const wchar_t* windowName;
  Kind kind;
};

class CHiddenWindow {
 public:
  // Gets every message of the window; returns true when it handled the
  // message and set the result (WM_CREATE: -1 fails the creation). Other
  // messages go to the default window procedure.
  using MessageHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result)>;

  CHiddenWindow() = default;
  // Destroys the window when it still exists.
  ~CHiddenWindow();
  CHiddenWindow(const CHiddenWindow&) = delete;
  CHiddenWindow& operator=(const CHiddenWindow&) = delete;

  // Registers the class (an existing registration is fine) and creates the
  // window; the handler sees its messages from WM_CREATE on. False when the
  // window cannot be created.
  bool Create(const HiddenWindowStyle& style, MessageHandler handler = {});
  void Destroy();
  HWND GetSafeHwnd() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  MessageHandler handler_;
};

// Gets, translates and dispatches the thread's messages until the quit
// message arrives or getting a message fails. Messages for a modeless
// dialog (and its controls) go through the dialog manager first, which
// turns Enter and Escape into its IDOK and IDCANCEL commands. The quit
// message's parameter, or -1 when getting a message failed.
int RunMessageLoop(HWND modelessDialog = nullptr);

}  // namespace core
