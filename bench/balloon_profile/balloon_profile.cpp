// balloon_profile: VORNABalloon's program (the same application, templates
// and pictures) with clocks on the system calls of its start, for the
// balloon start-up benchmark: where the time from the process's creation to
// its first painted balloon goes.
//
//   balloon_profile [VORNABalloon arguments...]
//
// Runs like VORNABalloon.exe and ends with its exit code, after printing
//   entry MS        from the process's creation to the program's entry point
//                   (Wine starting the process and loading its libraries)
//   painted MS      from the process's creation to the end of the first paint
//   part NAME MS    for each part, the time of its calls before the end of
//                   the first paint (a call inside another counts for its
//                   own part only):
//     shell         the program shell: common controls, the runtime's locale
//     gdiplus       GDI+ started
//     fonts         fonts enumerated, made and measured
//     dialog        the dialog made from its template (less the parts below)
//     resources     icons, cursors and strings loaded
//     layered       the layered window's opacity and the rounded region
//     showing       the window shown and placed
//     painting      the first paint (less fonts, text and GDI+ drawing)
//     text          text drawn with GDI
//     drawing       GDI+ drawing: the outlines and the close button
// and for each timed function called before the end of the first paint,
//   call NAME COUNT MS
#include <windows.h>
#include <commctrl.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "balloon/balloon_app_win.h"
#include "balloon/gdiplus_win.h"
#include "bench/profile/import_clock_win.h"
#include "bench/profile/process_clock_win.h"
#include "core/client/program/program_shell_win.h"
#include "tests/win/helpers/print_line.h"

using namespace bench_profile;
using namespace balloon;
using namespace core;

namespace {

enum Part {
  kShell,
  kGdiplus,
  kFonts,
  kDialog,
  kResources,
  kLayered,
  kShowing,
  kPainting,
  kText,
  kDrawing,
  kPartCount
};
constexpr const wchar_t* kPartNames[kPartCount] = {
    L"shell",   L"gdiplus",  L"fonts",    L"dialog", L"resources",
    L"layered", L"showing", L"painting", L"text",   L"drawing"};

double g_entryMs = 0;
double g_paintedMs = 0;
std::vector<std::wstring> g_atFirstPaint;  // the figures when the first paint ended

std::wstring Text(double milliseconds) {
  wchar_t text[32] = {};
  ::swprintf(text, 32, L"%.1f", milliseconds);
  return text;
}

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

// The first paint: its own clock from BeginPaint to EndPaint, and the
// figures taken when it ends.
std::optional<CPartClock> g_firstPaint;
bool g_painted = false;

using BeginPaintFunction = decltype(&::BeginPaint);
using EndPaintFunction = decltype(&::EndPaint);
BeginPaintFunction g_beginPaint = nullptr;
EndPaintFunction g_endPaint = nullptr;

HDC WINAPI TimedBeginPaint(HWND window, PAINTSTRUCT* paint) {
  const HDC dc = g_beginPaint(window, paint);
  if (!g_painted && !g_firstPaint) g_firstPaint.emplace(kPainting);
  return dc;
}

BOOL WINAPI TimedEndPaint(HWND window, const PAINTSTRUCT* paint) {
  const BOOL ended = g_endPaint(window, paint);
  if (!g_painted && g_firstPaint) {
    g_firstPaint.reset();
    g_painted = true;
    g_paintedMs = MillisecondsSinceCreation();
    for (int part = 0; part < kPartCount; ++part) {
      g_atFirstPaint.push_back(std::wstring(L"part ") + kPartNames[part] + L" " +
                               Text(PartMilliseconds(part)));
    }
    EachTimedFunction([](const char* name, long long calls, double milliseconds) {
      g_atFirstPaint.push_back(L"call " + Wide(name) + L" " + std::to_wstring(calls) + L" " +
                               Text(milliseconds));
    });
  }
  return ended;
}

#define TIME_GDIPLUS(function) \
  TIME_IMPORT_NAMED(kDrawing, "gdiplus.dll", Gdiplus::DllExports::function, #function)

void RedirectSystemCalls() {
  TIME_IMPORT(kShell, "COMCTL32.dll", InitCommonControlsEx);
  TIME_IMPORT(kShell, "msvcrt.dll", _wsetlocale);
  TIME_IMPORT_NAMED(kGdiplus, "gdiplus.dll", Gdiplus::GdiplusStartup, "GdiplusStartup");
  TIME_IMPORT(kFonts, "GDI32.dll", EnumFontFamiliesExW);
  TIME_IMPORT(kFonts, "GDI32.dll", CreateFontIndirectW);
  TIME_IMPORT(kFonts, "GDI32.dll", GetObjectW);
  TIME_IMPORT(kFonts, "GDI32.dll", GetTextMetricsW);
  TIME_IMPORT(kFonts, "GDI32.dll", GetTextExtentPoint32W);
  TIME_IMPORT(kDialog, "USER32.dll", CreateDialogParamW);
  TIME_IMPORT(kResources, "USER32.dll", LoadImageW);
  TIME_IMPORT(kResources, "USER32.dll", LoadIconW);
  TIME_IMPORT(kResources, "USER32.dll", LoadStringW);
  TIME_IMPORT(kLayered, "USER32.dll", SetLayeredWindowAttributes);
  TIME_IMPORT(kLayered, "USER32.dll", SetWindowRgn);
  TIME_IMPORT(kLayered, "GDI32.dll", CreateRoundRectRgn);
  TIME_IMPORT(kShowing, "USER32.dll", ShowWindow);
  TIME_IMPORT(kShowing, "USER32.dll", SetWindowPos);
  TIME_IMPORT(kText, "USER32.dll", DrawTextW);
  TIME_GDIPLUS(GdipCreateFromHDC);
  TIME_GDIPLUS(GdipSetSmoothingMode);
  TIME_GDIPLUS(GdipCreatePath);
  TIME_GDIPLUS(GdipAddPathArcI);
  TIME_GDIPLUS(GdipClosePathFigure);
  TIME_GDIPLUS(GdipCreatePen1);
  TIME_GDIPLUS(GdipCreatePen2);
  TIME_GDIPLUS(GdipCreateLineBrushFromRectI);
  TIME_GDIPLUS(GdipDrawPath);
  TIME_GDIPLUS(GdipFillPath);
  TIME_GDIPLUS(GdipDeletePath);
  TIME_GDIPLUS(GdipDeletePen);
  TIME_GDIPLUS(GdipDeleteBrush);
  TIME_GDIPLUS(GdipDeleteGraphics);
  g_beginPaint = reinterpret_cast<BeginPaintFunction>(
      RedirectImport("USER32.dll", "BeginPaint", reinterpret_cast<void*>(&TimedBeginPaint)));
  g_endPaint = reinterpret_cast<EndPaintFunction>(
      RedirectImport("USER32.dll", "EndPaint", reinterpret_cast<void*>(&TimedEndPaint)));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  g_entryMs = MillisecondsSinceCreation();
  RedirectSystemCalls();
  CVORNABalloonApp app;
  const int exitCode = app.Run(CommandLineArguments());
  PrintUtf8Line(L"entry " + Text(g_entryMs));
  PrintUtf8Line(L"painted " + Text(g_paintedMs));
  for (const std::wstring& line : g_atFirstPaint) PrintUtf8Line(line);
  return exitCode;
}
