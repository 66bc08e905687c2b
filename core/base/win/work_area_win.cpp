#include "core/base/win/work_area_win.h"

namespace core {

void MoveToLowerRightOfWorkArea(HWND window) {
  RECT bounds{};
  if (!::GetWindowRect(window, &bounds)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const int x = work.right - kWorkAreaMargin - (bounds.right - bounds.left);
  const int y = work.bottom - kWorkAreaMargin - (bounds.bottom - bounds.top);
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace core
