// The notification icon's record and the retries of its add, against a
// notification area that answers as each case says. What the real shell
// receives is tested with tray_probe.exe (tests/scenarios/test_monitor_reboot.py).
#include "core/base/win/tray_icon_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;

namespace {

constexpr DWORD kNever = 0;
// The last error that Wine's Shell_NotifyIconW leaves when it was refused.
constexpr DWORD kRefused = static_cast<DWORD>(E_FAIL);

struct RetryCase {
  const char* what;
  // The request that the notification area accepts (1 is the first), or
  // kNever; every refusal leaves refusalError as the last error.
  DWORD acceptedRequest;
  DWORD refusalError;
  bool added;
  std::vector<std::wstring> requests;
  int pauses;
};

std::vector<std::wstring> Tries(int retries) {
  std::vector<std::wstring> requests = {L"add"};
  for (int i = 0; i < retries; ++i) {
    requests.push_back(L"modify");
    requests.push_back(L"add");
  }
  return requests;
}

std::vector<std::wstring> Then(std::vector<std::wstring> requests, const wchar_t* last) {
  requests.push_back(last);
  return requests;
}

std::vector<std::wstring> Without(std::vector<std::wstring> requests, std::size_t count) {
  requests.resize(requests.size() - count);
  return requests;
}

class TrayIconRetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(TrayIconRetryTest, AddsModifiesAndPausesAsTheNotificationAreaAnswers) {
  const RetryCase& c = GetParam();
  NOTIFYICONDATAW record = MakeTrayIconRecord(reinterpret_cast<HWND>(0x1234), 0);
  record.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);

  std::vector<std::wstring> requests;
  int pauses = 0;
  const bool added = AddTrayIcon(
      record, [&pauses] { ++pauses; },
      [&](DWORD message, NOTIFYICONDATAW* asked) {
        EXPECT_EQ(asked, &record);
        requests.push_back(message == NIM_ADD ? L"add" : message == NIM_MODIFY ? L"modify" : L"?");
        if (requests.size() == c.acceptedRequest) return TRUE;
        ::SetLastError(c.refusalError);
        return FALSE;
      });

  EXPECT_EQ(added, c.added);
  EXPECT_EQ(requests, c.requests);
  EXPECT_EQ(pauses, c.pauses);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayIconRetryTest,
    ::testing::Values(
        RetryCase{"AddedAtOnce", 1, ERROR_SUCCESS, true, {L"add"}, 0},
        // The first add took effect although it reported failure.
        RetryCase{"ModifiedAfterOnePause", 2, kRefused, true, {L"add", L"modify"}, 1},
        RetryCase{"AddedAtTheThirdRetry", 7, kRefused, true, Tries(3), 3},
        RetryCase{"AddedAtTheTenthRetry", 21, kRefused, true, Tries(10), 10},
        RetryCase{"ModifiedAtTheTenthRetry", 20, kRefused, true, Without(Tries(10), 1), 10},
        RetryCase{"RefusedTenTimesMore", kNever, kRefused, false, Tries(10), 10},
        // A shell too busy to answer: one more pause and modify.
        RetryCase{"TimedOutTenTimesMore", kNever, ERROR_TIMEOUT, false,
                  Then(Tries(10), L"modify"), 11},
        RetryCase{"TimedOutThenModified", 22, ERROR_TIMEOUT, true, Then(Tries(10), L"modify"),
                  11}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.what; });

TEST(TrayIcon, ARecordWithoutIconAsksNothing) {
  NOTIFYICONDATAW record = MakeTrayIconRecord(reinterpret_cast<HWND>(0x1234), 0);
  int requests = 0;
  int pauses = 0;
  EXPECT_FALSE(AddTrayIcon(
      record, [&pauses] { ++pauses; },
      [&requests](DWORD, NOTIFYICONDATAW*) {
        ++requests;
        return TRUE;
      }));
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(pauses, 0);
}

TEST(TrayIcon, ARecordHasTheVersion3LayoutAndTextsFitTheirFields) {
  const HWND window = reinterpret_cast<HWND>(0x1234);
  NOTIFYICONDATAW record = MakeTrayIconRecord(window, 7);
  EXPECT_EQ(record.cbSize, NOTIFYICONDATAW_V3_SIZE);
  EXPECT_EQ(record.hWnd, window);
  EXPECT_EQ(record.uID, 7u);
  EXPECT_EQ(record.uFlags, 0u);
  EXPECT_EQ(record.hIcon, nullptr);

  const std::wstring longTip(200, L'あ');
  CopyTrayText(record.szTip, longTip);
  EXPECT_EQ(std::wstring(record.szTip), longTip.substr(0, 127));
  CopyTrayText(record.szTip, L"短い");
  EXPECT_EQ(std::wstring(record.szTip), L"短い");
  CopyTrayText(record.szInfo, std::wstring(300, L'x'));
  EXPECT_EQ(std::wstring(record.szInfo).size(), 255u);
  CopyTrayText(record.szInfoTitle, std::wstring(64, L'y'));
  EXPECT_EQ(std::wstring(record.szInfoTitle).size(), 63u);
}

}  // namespace
