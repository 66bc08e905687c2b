#include "core/base/win/hidden_window_win.h"

#include <utility>

#include "core/base/win/program_icon_ids.h"

namespace core {

CHiddenWindow::~CHiddenWindow() { Destroy(); }

bool CHiddenWindow::Create(const HiddenWindowStyle& style, MessageHandler handler) {
  Destroy();
  handler_ = std::move(handler);
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const bool toolWindow = style.kind == HiddenWindowStyle::Kind::kToolWindow;

  WNDCLASSW windowClass = {};
  windowClass.style = 0;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = toolWindow ? ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_CLIENT_PROGRAM)) : nullptr;
  if (style.kind != HiddenWindowStyle::Kind::kTopLevel) {
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  }
  windowClass.lpszClassName = style.className;
  ::RegisterClassW(&windowClass);

  // WindowProc learns the object from the creation parameter.
  const HWND window =
      toolWindow ? ::CreateWindowExW(WS_EX_TOOLWINDOW, style.className, style.windowName, WS_POPUP, 0,
                                     0, 0, 0, ::GetDesktopWindow(), nullptr, instance, this)
                 : ::CreateWindowExW(0, style.className, style.windowName, WS_OVERLAPPEDWINDOW,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     style.kind == HiddenWindowStyle::Kind::kMessageOnly
                                         ? HWND_MESSAGE
                                         : nullptr,
                                     nullptr, instance, this);
  return window != nullptr;
}

void CHiddenWindow::Destroy() {
  if (window_) ::DestroyWindow(window_);
}

LRESULT CALLBACK CHiddenWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<CHiddenWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    owner->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<CHiddenWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    owner->window_ = nullptr;
  }
  LRESULT result = 0;
  if (owner->handler_ && owner->handler_(message, wParam, lParam, result)) return result;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

int RunMessageLoop(HWND modelessDialog) {
  MSG message;
  BOOL got = FALSE;
  while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
    if (modelessDialog && ::IsWindow(modelessDialog) &&
        ::IsDialogMessageW(modelessDialog, &message)) {
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return got == 0 ? static_cast<int>(message.wParam) : -1;
}

}  // namespace core
