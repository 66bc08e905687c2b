// empty_window: the baseline of the programs' memory and of the balloon's
// first paint. A windows program with one window and a message loop, and
// nothing else: it loads the libraries it is given (the ones a measured
// program had loaded), shows a plain window of the balloon's size in the
// lower right corner of the work area, paints it in one colour and waits
// for messages until the window is closed.
//
//   empty_window [--ready FILE] [LIBRARY...]
//
// With --ready, FILE is created once the window has been painted for the
// first time. At its end it prints
//   entry MS     from the process's creation to the program's entry point
//   painted MS   from the process's creation to the end of the first paint
// Exit code 0; 1 when a library could not be loaded or the window not made.
// End it with "window_probe end EmptyBenchWindow MS".
#include <windows.h>

#include <cwchar>

#include <string>
#include <vector>

#include "bench/profile/process_clock_win.h"
#include "tests/win/helpers/print_line.h"

namespace {

constexpr wchar_t kClassName[] = L"EmptyBenchWindow";
// The balloon's size on the test display, 8 pixels inside the work area.
constexpr int kWidth = 290, kHeight = 140, kMargin = 8;

std::wstring g_readyFile;
double g_entryMs = 0;
double g_paintedMs = 0;

std::wstring Text(double milliseconds) {
  wchar_t text[32] = {};
  ::swprintf(text, 32, L"%.1f", milliseconds);
  return text;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window, &paint);
      const HBRUSH brush = ::CreateSolidBrush(RGB(255, 255, 225));
      ::FillRect(dc, &paint.rcPaint, brush);
      ::DeleteObject(brush);
      ::EndPaint(window, &paint);
      if (g_paintedMs == 0) g_paintedMs = MillisecondsSinceCreation();
      if (!g_readyFile.empty()) {
        const HANDLE ready = ::CreateFileW(g_readyFile.c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready != INVALID_HANDLE_VALUE) ::CloseHandle(ready);
        g_readyFile.clear();
      }
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  g_entryMs = MillisecondsSinceCreation();
  // The runtime's split of the command line: no shell library to load.
  const int argc = __argc;
  wchar_t** const argv = __wargv;
  int index = 1;
  if (argc > 2 && std::wstring(argv[1]) == L"--ready") {
    g_readyFile = argv[2];
    index = 3;
  }
  for (; index < argc; ++index) {
    if (!::LoadLibraryW(argv[index])) return 1;
  }

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  if (!::RegisterClassW(&windowClass)) return 1;
  RECT work = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const HWND window = ::CreateWindowExW(
      WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, L"", WS_POPUP,
      work.right - kMargin - kWidth, work.bottom - kMargin - kHeight, kWidth, kHeight, nullptr,
      nullptr, instance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  PrintUtf8Line(L"entry " + Text(g_entryMs));
  PrintUtf8Line(L"painted " + Text(g_paintedMs));
  return 0;
}
