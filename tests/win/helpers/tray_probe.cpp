// tray_probe: plays the notification area for the tests, so that they see
// what a program put there as the shell received it.
//
//   tray_probe OUTPUT [--refuse N]
//
// It creates a hidden top-level window of class "Shell_TrayWnd". Created
// after explorer's, it is the newest window of that class, and Wine's
// Shell_NotifyIconW sends every request to it: WM_COPYDATA with dwData the
// NIM_ message and Wine's flat record (below). For each request it appends
// one line to OUTPUT, and the answer it gives is the request's result in the
// program that made it.
//
// OUTPUT gets one JSON object per line (UTF-8, LF); every line is written
// whole with one write, so a reader never sees half a line except at the end:
//   {"ready":true,"window":H}
//       first, once the window exists (H: its handle, decimal)
//   {"nim":"add","window":W,"id":0,"flags":6,"callback":0,"tip":"...",
//    "state":0,"stateMask":0,"info":"","timeout":0,"infoTitle":"",
//    "infoFlags":0,"icon":{"width":16,"height":16,"planes":1,"bpp":32,
//    "mask":"<hex>","color":"<hex>"},"size":S,"answer":true}
//       one per request. "nim" is "add", "modify", "delete", "setfocus",
//       "setversion" or the number of another message; "icon" is null when
//       the record carries none; "size" is the record's size in bytes;
//       "answer" is what the probe answered. A record too short to decode
//       gives {"nim":...,"size":S,"malformed":true,"answer":false}.
//
// Answers: like a shell, it shows an icon (a window and an id) from an
// accepted add until an accepted delete; an add of a shown icon is refused,
// and so is every other request for an icon that is not shown. With
// --refuse N the first N requests are refused whatever they are, as a
// notification area that is not ready yet would.
//
// It ends on WM_CLOSE (window_probe end Shell_TrayWnd WAIT_MS H, which
// leaves explorer's window alone) with exit code 0; being killed loses no
// line already written. Exit code 2 when
// OUTPUT cannot be written or the window cannot be created, 64 for a wrong
// command line.
//
// Wine 8's record, measured: little-endian, offsets in bytes from the start.
//     0  window, 4 bytes (the low half of the handle)
//     4  icon id                     8  flags (NIF_*)
//    12  callback message (only with NIF_MESSAGE, else 0)
//    16  tip, 128 UTF-16 units, null-terminated (only with NIF_TIP)
//   272  state                     276  state mask (only with NIF_STATE)
//   280  balloon text, 256 units (only with NIF_INFO)
//   792  time-out, or the version of NIM_SETVERSION (only with NIF_INFO or
//        NIM_SETVERSION: a record without NIF_INFO always shows 0 here)
//   796  balloon title, 64 units (only with NIF_INFO)
//   924  balloon flags (only with NIF_INFO)
//   928  GUID, 16 bytes (only with NIF_GUID)
//   944  icon width, 948 height, 952 planes, 956 bits per pixel (0 without
//        an icon)
//   960  end of the fixed part; with an icon there follow its AND mask,
//        1 bit per pixel in rows of whole 16-bit words, then the colour
//        bits, width * height * planes * bits per pixel, rows top down
//        (32 bits: B, G, R, A). A monochrome icon (1 bit per pixel) sends
//        only its mask, twice the height.
//   A 16 x 16 icon of 32 bits makes a record of 960 + 32 + 1024 bytes.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "core/base/win/scoped_handle_win.h"
#include "tests/win/helpers/print_line.h"

using namespace core;

namespace {

constexpr int kUsageError = 64;
constexpr int kCannotRun = 2;

constexpr wchar_t kTrayClassName[] = L"Shell_TrayWnd";

// The fixed part of Wine's record (see above).
constexpr std::size_t kWindowOffset = 0;
constexpr std::size_t kIdOffset = 4;
constexpr std::size_t kFlagsOffset = 8;
constexpr std::size_t kCallbackOffset = 12;
constexpr std::size_t kTipOffset = 16;
constexpr std::size_t kTipUnits = 128;
constexpr std::size_t kStateOffset = 272;
constexpr std::size_t kStateMaskOffset = 276;
constexpr std::size_t kInfoOffset = 280;
constexpr std::size_t kInfoUnits = 256;
constexpr std::size_t kTimeoutOffset = 792;
constexpr std::size_t kInfoTitleOffset = 796;
constexpr std::size_t kInfoTitleUnits = 64;
constexpr std::size_t kInfoFlagsOffset = 924;
constexpr std::size_t kIconWidthOffset = 944;
constexpr std::size_t kIconHeightOffset = 948;
constexpr std::size_t kIconPlanesOffset = 952;
constexpr std::size_t kIconBitsOffset = 956;
constexpr std::size_t kFixedSize = 960;

struct Probe {
  ScopedHandle output;
  long long refuseLeft = 0;
  // (window, id) of every icon shown.
  std::set<std::pair<std::uint32_t, std::uint32_t>> shown;
};

Probe* g_probe = nullptr;

bool AppendLine(const std::wstring& line) {
  const std::string bytes = Utf8(line) + "\n";
  DWORD written = 0;
  return ::WriteFile(g_probe->output.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                     &written, nullptr) &&
         written == bytes.size();
}

std::uint32_t Number(const BYTE* data, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

// A text field up to its first null (or its end).
std::wstring Text(const BYTE* data, std::size_t offset, std::size_t units) {
  std::wstring text(units, L'\0');
  std::memcpy(&text[0], data + offset, units * sizeof(wchar_t));
  const auto end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return text;
}

std::wstring JsonString(const std::wstring& text) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      quoted += L'\\';
      quoted += c;
    } else if (c < 0x20) {
      wchar_t escaped[8] = {};
      std::swprintf(escaped, 8, L"\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + L"\"";
}

std::wstring Hex(const BYTE* data, std::size_t size) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring hex;
  hex.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 0x0f];
  }
  return hex;
}

std::wstring MessageName(ULONG_PTR message) {
  switch (message) {
    case NIM_ADD: return L"add";
    case NIM_MODIFY: return L"modify";
    case NIM_DELETE: return L"delete";
    case NIM_SETFOCUS: return L"setfocus";
    case NIM_SETVERSION: return L"setversion";
    default: return std::to_wstring(message);
  }
}

std::size_t RowBytes(std::uint64_t bitsPerRow) { return static_cast<std::size_t>((bitsPerRow + 15) / 16 * 2); }

// The icon's bitmaps after the fixed part, or null when the record has none
// or they do not add up to what its size says.
std::wstring IconJson(const BYTE* data, std::size_t size) {
  const std::uint64_t width = Number(data, kIconWidthOffset);
  const std::uint64_t height = Number(data, kIconHeightOffset);
  const std::uint64_t planes = Number(data, kIconPlanesOffset);
  const std::uint64_t bits = Number(data, kIconBitsOffset);
  if (width == 0 || height == 0 || size <= kFixedSize) return L"null";
  const std::size_t extra = size - kFixedSize;
  const bool monochrome = bits == 1 && planes == 1;
  const std::size_t maskSize = monochrome ? RowBytes(width) * height * 2 : RowBytes(width) * height;
  const std::size_t colourSize = monochrome ? 0 : RowBytes(width * planes * bits) * height;
  if (maskSize + colourSize != extra) return L"null";
  const BYTE* mask = data + kFixedSize;
  return L"{\"width\":" + std::to_wstring(width) + L",\"height\":" + std::to_wstring(height) +
         L",\"planes\":" + std::to_wstring(planes) + L",\"bpp\":" + std::to_wstring(bits) +
         L",\"mask\":\"" + Hex(mask, maskSize) + L"\",\"color\":\"" +
         Hex(mask + maskSize, colourSize) + L"\"}";
}

// The shell's answer to one request, as it changes what is shown.
bool Answer(ULONG_PTR message, std::uint32_t window, std::uint32_t id) {
  if (g_probe->refuseLeft > 0) {
    --g_probe->refuseLeft;
    return false;
  }
  const auto icon = std::make_pair(window, id);
  const bool isShown = g_probe->shown.count(icon) != 0;
  switch (message) {
    case NIM_ADD:
      return !isShown && g_probe->shown.insert(icon).second;
    case NIM_DELETE:
      return g_probe->shown.erase(icon) != 0;
    default:
      return isShown;
  }
}

LRESULT OnCopyData(const COPYDATASTRUCT& copied) {
  const std::wstring head = L"{\"nim\":" + JsonString(MessageName(copied.dwData));
  const std::wstring size = L",\"size\":" + std::to_wstring(copied.cbData);
  const auto* data = static_cast<const BYTE*>(copied.lpData);
  if (data == nullptr || copied.cbData < kFixedSize) {
    AppendLine(head + size + L",\"malformed\":true,\"answer\":false}");
    return FALSE;
  }
  const std::uint32_t window = Number(data, kWindowOffset);
  const std::uint32_t id = Number(data, kIdOffset);
  const bool answer = Answer(copied.dwData, window, id);
  AppendLine(head + L",\"window\":" + std::to_wstring(window) + L",\"id\":" + std::to_wstring(id) +
             L",\"flags\":" + std::to_wstring(Number(data, kFlagsOffset)) +
             L",\"callback\":" + std::to_wstring(Number(data, kCallbackOffset)) +
             L",\"tip\":" + JsonString(Text(data, kTipOffset, kTipUnits)) +
             L",\"state\":" + std::to_wstring(Number(data, kStateOffset)) +
             L",\"stateMask\":" + std::to_wstring(Number(data, kStateMaskOffset)) +
             L",\"info\":" + JsonString(Text(data, kInfoOffset, kInfoUnits)) +
             L",\"timeout\":" + std::to_wstring(Number(data, kTimeoutOffset)) +
             L",\"infoTitle\":" + JsonString(Text(data, kInfoTitleOffset, kInfoTitleUnits)) +
             L",\"infoFlags\":" + std::to_wstring(Number(data, kInfoFlagsOffset)) +
             L",\"icon\":" + IconJson(data, copied.cbData) + size +
             L",\"answer\":" + (answer ? L"true" : L"false") + L"}");
  return answer ? TRUE : FALSE;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA:
      return OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool refuses = argc == 4 && std::wcscmp(argv[2], L"--refuse") == 0;
  if (argc != 2 && !refuses) return kUsageError;

  Probe probe;
  g_probe = &probe;
  if (refuses) probe.refuseLeft = std::wcstoll(argv[3], nullptr, 10);
  probe.output.Reset(::CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.output) return kCannotRun;

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kTrayClassName;
  if (!::RegisterClassW(&windowClass)) return kCannotRun;
  const HWND window = ::CreateWindowExW(0, kTrayClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return kCannotRun;
  if (!AppendLine(L"{\"ready\":true,\"window\":" +
                  std::to_wstring(static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window))) +
                  L"}")) {
    return kCannotRun;
  }

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
