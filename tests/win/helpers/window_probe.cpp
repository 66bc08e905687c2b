// window_probe: looks at a top-level window of another process the way a
// user would see it, for the scenario tests of the client's dialogs. Output
// is UTF-8, one fact per line.
//
//   window_probe show CAPTION WAIT_MS
//       waits up to WAIT_MS for a visible dialog with that caption and prints
//         rect LEFT TOP RIGHT BOTTOM     the window rectangle
//         work LEFT TOP RIGHT BOTTOM     the work area of its monitor
//         topmost 0|1                    WS_EX_TOPMOST
//         noactivate 0|1                 WS_EX_NOACTIVATE
//         big-icon 0|1                   a large window icon is set (Wine: always 0)
//         control ID CLASS TEXT          every child window, in order
//         control-icon ID 0|1            an icon set into a static control
//       exit 1 when no such window appeared
//   window_probe press CAPTION ID WAIT_MS
//       sends the dialog the command of button ID (WM_COMMAND, BN_CLICKED)
//       and waits up to WAIT_MS for it to be handled; exit 2 when it was not
//   window_probe click CAPTION ID WAIT_MS
//       the same through the button itself (BM_CLICK)
//   window_probe close CAPTION WAIT_MS
//       the caption's close button (WM_SYSCOMMAND SC_CLOSE)
//   window_probe gone CAPTION WAIT_MS
//       exit 0 when no visible window with that caption is left within
//       WAIT_MS, else 1
//   window_probe dismiss CAPTION ID WAIT_MS
//       press, then waits up to WAIT_MS until that very dialog is no longer
//       visible (another one of the same caption may already be there);
//       exit 0 when it is gone, 1 when there was none, 2 when it stayed
//   window_probe windows CLASS
//       prints the number of top-level windows of the class (hidden ones
//       too) and, for each, "visible 0|1"
//   window_probe end CLASS WAIT_MS [WINDOW]
//       posts WM_CLOSE to every top-level window of the class (the hidden
//       main windows of the client's programs end their program so), or
//       only to the one with the decimal handle WINDOW, and waits up to
//       WAIT_MS until none of them is left; exit 0 when none is, else 1
//   window_probe record FILE ARGUMENTS...
//       appends the arguments as one line (UTF-8) to FILE: stands in for a
//       program that the shell starts
//
// The balloon program's notification window, found through the
// message-only frames of the class "NvOnlineUpdateLIClientBalloonClass":
//
//   window_probe balloon-show WAIT_MS
//       waits up to WAIT_MS for a visible balloon window that has faded in
//       completely and prints
//         frames N                       balloon frames (programs) running
//         windows N                      visible balloon windows
//         rect, work, topmost, noactivate as for show
//         foreground 0|1                 it is the foreground window
//         alpha N                        its layered window opacity
//         child ID LEFT TOP RIGHT BOTTOM every child window (screen pixels)
//       exit 1 when none appeared
//   window_probe balloon-title WAIT_MS
//       waits as balloon-show does and prints the text of the window's title
//       line (control 1002: the module's name and its verb, as drawn; it
//       may hold a line break); exit 1 when no balloon appeared, 2 when it
//       has no title line
//   window_probe balloon-gone WAIT_MS
//       exit 0 when no balloon frame is left within WAIT_MS, else 1
//   window_probe balloon-keys WAIT_MS
//       posts Enter and Escape to the balloon window as the keyboard would
//       and waits until it has handled them; exit 1 when there is none
//   window_probe template-size PROGRAM ID
//       the size of a dialog made from the program's template ID:
//         units CX CY                    in dialog units, from the template
//         size WIDTH HEIGHT              in pixels, as the system lays it out
//   window_probe mouse-move X Y | mouse-down | mouse-up
//       moves the pointer to the screen point, or presses or releases the
//       left button, as the user's mouse does
//   window_probe balloon-watch WAIT_MS
//       for the start-up benchmark: prints "ready", then waits up to WAIT_MS
//       for a balloon program to show its window and prints the moments
//       (the performance counter in seconds, which is the system's
//       monotonic clock under Wine) of
//         ready T      before any balloon is there
//         visible T    the window is visible
//         painted T    the screen shows it: a pixel 20 pixels left of and
//                      10 above the lower right corner of where balloons
//                      appear is no longer the desktop's colour
//         opaque T     its opacity has reached 255
//       exit 1 when not everything was seen in time
//   window_probe paint-watch WAIT_MS
//       the same for any window: "ready T", then "painted T" once that pixel
//       is no longer the desktop's colour (the start-up benchmark's empty
//       window); exit 1 when it was not seen in time

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "core/base/win/scoped_handle_win.h"
#include "tests/win/helpers/print_line.h"

using namespace core;

namespace {

constexpr int kUsageError = 64;
constexpr DWORD kPollMs = 20;

std::wstring RectText(const wchar_t* label, const RECT& rect) {
  return std::wstring(label) + L" " + std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) +
         L" " + std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom);
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT through SendMessageTimeout: a hung target must not hang us.
  wchar_t buffer[512] = {};
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, sizeof(buffer) / sizeof(buffer[0]),
                             reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &copied)) {
    return std::wstring();
  }
  return std::wstring(buffer, static_cast<std::size_t>(copied));
}

// The first visible dialog with the caption. A dialog that was just closed
// may still exist hidden next to the one now on the screen.
HWND FindVisibleDialog(const wchar_t* caption) {
  for (HWND window = ::FindWindowExW(nullptr, nullptr, L"#32770", caption); window != nullptr;
       window = ::FindWindowExW(nullptr, window, L"#32770", caption)) {
    if (::IsWindowVisible(window)) return window;
  }
  return nullptr;
}

HWND WaitForWindow(const wchar_t* caption, DWORD waitMs) {
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  for (;;) {
    HWND window = FindVisibleDialog(caption);
    if (window != nullptr) return window;
    if (::GetTickCount64() >= deadline) return nullptr;
    ::Sleep(kPollMs);
  }
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  wchar_t className[64] = {};
  ::GetClassNameW(control, className, 64);
  const int id = ::GetDlgCtrlID(control);
  PrintUtf8Line(L"control " + std::to_wstring(id) + L" " + className + L" " + WindowText(control));
  const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
  if (std::wcscmp(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
    const LRESULT icon = ::SendMessageW(control, STM_GETICON, 0, 0);
    PrintUtf8Line(L"control-icon " + std::to_wstring(id) + (icon != 0 ? L" 1" : L" 0"));
  }
  return TRUE;
}

// rect, work, topmost and noactivate of a top-level window.
void PrintPlacement(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  PrintUtf8Line(RectText(L"rect", rect));
  PrintUtf8Line(RectText(L"work", monitor.rcWork));
  PrintUtf8Line(std::wstring(L"topmost ") + ((exStyle & WS_EX_TOPMOST) ? L"1" : L"0"));
  PrintUtf8Line(std::wstring(L"noactivate ") + ((exStyle & WS_EX_NOACTIVATE) ? L"1" : L"0"));
}

int Show(const wchar_t* caption, DWORD waitMs) {
  HWND window = WaitForWindow(caption, waitMs);
  if (window == nullptr) return 1;
  PrintPlacement(window);
  DWORD_PTR bigIcon = 0;
  ::SendMessageTimeoutW(window, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 2000, &bigIcon);
  PrintUtf8Line(std::wstring(L"big-icon ") + (bigIcon != 0 ? L"1" : L"0"));
  ::EnumChildWindows(window, &PrintControl, 0);
  return 0;
}

// Sends one message and waits up to waitMs for it to be handled: exit 0 when
// it was, 2 when it was not, 1 when there was nobody to send it to.
int Send(HWND receiver, UINT message, WPARAM wParam, LPARAM lParam, DWORD waitMs) {
  if (receiver == nullptr) return 1;
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(receiver, message, wParam, lParam, SMTO_NORMAL, waitMs, &result) ? 0
                                                                                               : 2;
}

int Press(const wchar_t* caption, int id, DWORD waitMs) {
  HWND window = WaitForWindow(caption, waitMs);
  if (window == nullptr) return 1;
  const LPARAM button = reinterpret_cast<LPARAM>(::GetDlgItem(window, id));
  return Send(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), button, waitMs);
}

int Dismiss(const wchar_t* caption, int id, DWORD waitMs) {
  HWND window = WaitForWindow(caption, waitMs);
  if (window == nullptr) return 1;
  const LPARAM button = reinterpret_cast<LPARAM>(::GetDlgItem(window, id));
  if (Send(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), button, waitMs) != 0) return 2;
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  while (::IsWindow(window) && ::IsWindowVisible(window)) {
    if (::GetTickCount64() >= deadline) return 2;
    ::Sleep(kPollMs);
  }
  return 0;
}

int Click(const wchar_t* caption, int id, DWORD waitMs) {
  HWND window = WaitForWindow(caption, waitMs);
  if (window == nullptr) return 1;
  return Send(::GetDlgItem(window, id), BM_CLICK, 0, 0, waitMs);
}

int Close(const wchar_t* caption, DWORD waitMs) {
  HWND window = WaitForWindow(caption, waitMs);
  if (window == nullptr) return 1;
  return Send(window, WM_SYSCOMMAND, SC_CLOSE, 0, waitMs);
}

int Gone(const wchar_t* caption, DWORD waitMs) {
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  for (;;) {
    if (FindVisibleDialog(caption) == nullptr) return 0;
    if (::GetTickCount64() >= deadline) return 1;
    ::Sleep(kPollMs);
  }
}

std::vector<HWND> TopLevelWindowsOf(const wchar_t* className) {
  std::vector<HWND> windows;
  for (HWND window = ::FindWindowExW(nullptr, nullptr, className, nullptr); window != nullptr;
       window = ::FindWindowExW(nullptr, window, className, nullptr)) {
    windows.push_back(window);
  }
  return windows;
}

int Windows(const wchar_t* className) {
  const std::vector<HWND> windows = TopLevelWindowsOf(className);
  PrintUtf8Line(std::to_wstring(windows.size()));
  for (HWND window : windows) {
    PrintUtf8Line(std::wstring(L"visible ") + (::IsWindowVisible(window) ? L"1" : L"0"));
  }
  return 0;
}

// The top-level windows of the class, or only the one with the decimal
// handle `only` (null: all).
std::vector<HWND> WindowsToEnd(const wchar_t* className, const wchar_t* only) {
  std::vector<HWND> windows = TopLevelWindowsOf(className);
  if (only == nullptr) return windows;
  const HWND chosen = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(only, nullptr, 10)));
  if (std::find(windows.begin(), windows.end(), chosen) == windows.end()) return {};
  return {chosen};
}

int End(const wchar_t* className, const wchar_t* only, DWORD waitMs) {
  for (HWND window : WindowsToEnd(className, only)) ::PostMessageW(window, WM_CLOSE, 0, 0);
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  for (;;) {
    if (WindowsToEnd(className, only).empty()) return 0;
    if (::GetTickCount64() >= deadline) return 1;
    ::Sleep(kPollMs);
  }
}

int Record(const wchar_t* path, int count, wchar_t** arguments) {
  std::wstring line;
  for (int i = 0; i < count; ++i) line += (i > 0 ? L" " : L"") + std::wstring(arguments[i]);
  const std::string bytes = Utf8(line) + "\n";
  ScopedHandle file(::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 1;
  DWORD written = 0;
  return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
             ? 0
             : 1;
}

DWORD Milliseconds(const wchar_t* text) { return static_cast<DWORD>(std::wcstoul(text, nullptr, 10)); }

int Number(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

constexpr wchar_t kBalloonFrameClass[] = L"NvOnlineUpdateLIClientBalloonClass";

std::vector<HWND> BalloonFrames() {
  std::vector<HWND> frames;
  for (HWND frame = ::FindWindowExW(HWND_MESSAGE, nullptr, kBalloonFrameClass, nullptr);
       frame != nullptr; frame = ::FindWindowExW(HWND_MESSAGE, frame, kBalloonFrameClass, nullptr)) {
    frames.push_back(frame);
  }
  return frames;
}

BOOL CALLBACK AddVisibleDialog(HWND window, LPARAM windows) {
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (std::wcscmp(className, L"#32770") == 0 && ::IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  }
  return TRUE;
}

// The visible dialogs of the balloon programs' window threads.
std::vector<HWND> BalloonWindows() {
  std::vector<HWND> windows;
  for (const HWND frame : BalloonFrames()) {
    ::EnumThreadWindows(::GetWindowThreadProcessId(frame, nullptr), &AddVisibleDialog,
                        reinterpret_cast<LPARAM>(&windows));
  }
  return windows;
}

BYTE Opacity(HWND window) {
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) {
    return 255;
  }
  return alpha;
}

// The first balloon window that has faded in completely.
HWND WaitForBalloon(DWORD waitMs) {
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  for (;;) {
    for (const HWND window : BalloonWindows()) {
      if (Opacity(window) == 255) return window;
    }
    if (::GetTickCount64() >= deadline) return nullptr;
    ::Sleep(kPollMs);
  }
}

BOOL CALLBACK PrintChildRect(HWND child, LPARAM) {
  RECT rect{};
  ::GetWindowRect(child, &rect);
  PrintUtf8Line(RectText((L"child " + std::to_wstring(::GetDlgCtrlID(child))).c_str(), rect));
  return TRUE;
}

int BalloonShow(DWORD waitMs) {
  const HWND window = WaitForBalloon(waitMs);
  if (window == nullptr) return 1;
  PrintUtf8Line(L"frames " + std::to_wstring(BalloonFrames().size()));
  PrintUtf8Line(L"windows " + std::to_wstring(BalloonWindows().size()));
  PrintPlacement(window);
  PrintUtf8Line(std::wstring(L"foreground ") + (::GetForegroundWindow() == window ? L"1" : L"0"));
  PrintUtf8Line(L"alpha " + std::to_wstring(Opacity(window)));
  ::EnumChildWindows(window, &PrintChildRect, 0);
  return 0;
}

// The title line of the balloon windows that show a module's name.
constexpr int kBalloonTitleId = 1002;

int BalloonTitle(DWORD waitMs) {
  const HWND window = WaitForBalloon(waitMs);
  if (window == nullptr) return 1;
  const HWND title = ::GetDlgItem(window, kBalloonTitleId);
  if (title == nullptr) return 2;
  PrintUtf8Line(WindowText(title));
  return 0;
}

int BalloonGone(DWORD waitMs) {
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  for (;;) {
    if (BalloonFrames().empty()) return 0;
    if (::GetTickCount64() >= deadline) return 1;
    ::Sleep(kPollMs);
  }
}

int BalloonKeys(DWORD waitMs) {
  const HWND window = WaitForBalloon(waitMs);
  if (window == nullptr) return 1;
  for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
  }
  // Messages that are sent come after what was posted before them only once
  // the thread looks at its queue again: a second round trip makes sure.
  for (int i = 0; i < 2; ++i) {
    if (Send(window, WM_NULL, 0, 0, waitMs) != 0) return 2;
  }
  return 0;
}

double Now() {
  LARGE_INTEGER counter{}, frequency{};
  ::QueryPerformanceCounter(&counter);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void PrintMoment(const wchar_t* what, double seconds) {
  wchar_t line[64] = {};
  std::swprintf(line, 64, L"%ls %.6f", what, seconds);
  PrintUtf8Line(line);
}

// The pixel where balloons appear: 20 pixels left of and 10 above the lower
// right corner of their place, 8 pixels inside the work area. Until
// something is painted there it shows the desktop's colour.
class CBalloonPixel {
 public:
  CBalloonPixel() : screen_(::GetDC(nullptr)) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    x_ = monitor.rcWork.right - 8 - 20;
    y_ = monitor.rcWork.bottom - 8 - 10;
    desktop_ = ::GetPixel(screen_, x_, y_);
  }
  ~CBalloonPixel() { ::ReleaseDC(nullptr, screen_); }
  CBalloonPixel(const CBalloonPixel&) = delete;
  CBalloonPixel& operator=(const CBalloonPixel&) = delete;

  bool Painted() const { return ::GetPixel(screen_, x_, y_) != desktop_; }

 private:
  HDC screen_;
  int x_ = 0, y_ = 0;
  COLORREF desktop_ = 0;
};

int BalloonWatch(DWORD waitMs) {
  const CBalloonPixel pixel;
  PrintMoment(L"ready", Now());
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  bool visible = false, painted = false, opaque = false;
  while (!(visible && painted && opaque) && ::GetTickCount64() < deadline) {
    const std::vector<HWND> windows = BalloonWindows();
    if (!visible && !windows.empty()) {
      visible = true;
      PrintMoment(L"visible", Now());
    }
    if (visible && !painted && pixel.Painted()) {
      painted = true;
      PrintMoment(L"painted", Now());
    }
    if (!opaque && !windows.empty() && Opacity(windows.front()) == 255) {
      opaque = true;
      PrintMoment(L"opaque", Now());
    }
  }
  return visible && painted && opaque ? 0 : 1;
}

int PaintWatch(DWORD waitMs) {
  const CBalloonPixel pixel;
  PrintMoment(L"ready", Now());
  const ULONGLONG deadline = ::GetTickCount64() + waitMs;
  while (::GetTickCount64() < deadline) {
    if (pixel.Painted()) {
      PrintMoment(L"painted", Now());
      return 0;
    }
  }
  return 1;
}

INT_PTR CALLBACK IgnoreDialogMessages(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

int TemplateSize(const wchar_t* program, int id) {
  ScopedLibrary module(::LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return 1;
  const HRSRC resource = ::FindResourceW(module.Get(), MAKEINTRESOURCEW(id), RT_DIALOG);
  const HGLOBAL data = resource ? ::LoadResource(module.Get(), resource) : nullptr;
  const auto* words = data ? static_cast<const WORD*>(::LockResource(data)) : nullptr;
  // DLGTEMPLATEEX: version, signature, help id, extended style, style,
  // item count, x, y, cx, cy.
  if (words == nullptr || words[1] != 0xFFFF) return 1;
  const auto* shorts = reinterpret_cast<const short*>(words);
  PrintUtf8Line(L"units " + std::to_wstring(shorts[11]) + L" " + std::to_wstring(shorts[12]));
  const HWND dialog = ::CreateDialogParamW(module.Get(), MAKEINTRESOURCEW(id), nullptr,
                                           &IgnoreDialogMessages, 0);
  if (dialog == nullptr) return 1;
  RECT rect{};
  ::GetWindowRect(dialog, &rect);
  ::DestroyWindow(dialog);
  PrintUtf8Line(L"size " + std::to_wstring(rect.right - rect.left) + L" " +
                std::to_wstring(rect.bottom - rect.top));
  return 0;
}

int Mouse(DWORD flags, int x = 0, int y = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_MOVE) {
    // Absolute positions run from 0 to 65535 over the primary screen.
    input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = static_cast<LONG>((x * 65536LL + 65535) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = static_cast<LONG>((y * 65536LL + 65535) / ::GetSystemMetrics(SM_CYSCREEN));
  }
  return ::SendInput(1, &input, sizeof(input)) == 1 ? 0 : 1;
}


}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"show" && argc == 4) return Show(argv[2], Milliseconds(argv[3]));
  if (command == L"press" && argc == 5) return Press(argv[2], Number(argv[3]), Milliseconds(argv[4]));
  if (command == L"click" && argc == 5) return Click(argv[2], Number(argv[3]), Milliseconds(argv[4]));
  if (command == L"close" && argc == 4) return Close(argv[2], Milliseconds(argv[3]));
  if (command == L"gone" && argc == 4) return Gone(argv[2], Milliseconds(argv[3]));
  if (command == L"dismiss" && argc == 5) {
    return Dismiss(argv[2], Number(argv[3]), Milliseconds(argv[4]));
  }
  if (command == L"windows" && argc == 3) return Windows(argv[2]);
  if (command == L"end" && (argc == 4 || argc == 5)) {
    return End(argv[2], argc == 5 ? argv[4] : nullptr, Milliseconds(argv[3]));
  }
  if (command == L"record" && argc >= 3) return Record(argv[2], argc - 3, argv + 3);
  if (command == L"balloon-show" && argc == 3) return BalloonShow(Milliseconds(argv[2]));
  if (command == L"balloon-title" && argc == 3) return BalloonTitle(Milliseconds(argv[2]));
  if (command == L"balloon-gone" && argc == 3) return BalloonGone(Milliseconds(argv[2]));
  if (command == L"balloon-watch" && argc == 3) return BalloonWatch(Milliseconds(argv[2]));
  if (command == L"paint-watch" && argc == 3) return PaintWatch(Milliseconds(argv[2]));
  if (command == L"balloon-keys" && argc == 3) return BalloonKeys(Milliseconds(argv[2]));
  if (command == L"template-size" && argc == 4) return TemplateSize(argv[2], Number(argv[3]));
  if (command == L"mouse-move" && argc == 4) return Mouse(MOUSEEVENTF_MOVE, Number(argv[2]), Number(argv[3]));
  if (command == L"mouse-down" && argc == 2) return Mouse(MOUSEEVENTF_LEFTDOWN);
  if (command == L"mouse-up" && argc == 2) return Mouse(MOUSEEVENTF_LEFTUP);
  return kUsageError;
}
