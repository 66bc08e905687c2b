// The update service's parts in one process: the control handler called as
// the service manager's dispatcher calls it, and the updater starts. The
// service under the service manager is the scenarios' (test_service.py).
#include "service/update_service_win.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <wtsapi32.h>

#include <string>
#include <vector>

#include "core/base/files/folders_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "tests/win/win_test_support.h"

using namespace core;
using namespace service;

namespace {

std::vector<SERVICE_STATUS> g_reported;

BOOL WINAPI RecordStatus(SERVICE_STATUS_HANDLE, LPSERVICE_STATUS status) {
  g_reported.push_back(*status);
  return TRUE;
}

bool IsSet(HANDLE event) { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

class ServiceControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reported.clear();
    CServiceState& service = ServiceState();
    service = CServiceState();
    service.status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    service.status.dwCurrentState = SERVICE_RUNNING;
    service.statusHandle = reinterpret_cast<SERVICE_STATUS_HANDLE>(static_cast<INT_PTR>(1));
    service.setServiceStatus = RecordStatus;
    service.logonEvent = logon_.Get();
    service.stopEvent = stop_.Get();
  }
  void TearDown() override { ServiceState() = CServiceState(); }

  ScopedHandle logon_{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  ScopedHandle stop_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

TEST_F(ServiceControlTest, OnlyALogonStartsAnotherUpdater) {
  const DWORD otherChanges[] = {WTS_CONSOLE_CONNECT, WTS_REMOTE_CONNECT, WTS_SESSION_LOGOFF,
                                WTS_SESSION_LOCK,    WTS_SESSION_UNLOCK, WTS_SESSION_REMOTE_CONTROL};
  for (const DWORD change : otherChanges) {
    EXPECT_EQ(ServiceControlHandler(SERVICE_CONTROL_SESSIONCHANGE, change, nullptr, nullptr), 0u);
    EXPECT_FALSE(IsSet(logon_.Get())) << change;
  }
  EXPECT_EQ(ServiceControlHandler(SERVICE_CONTROL_SESSIONCHANGE, WTS_SESSION_LOGON, nullptr, nullptr), 0u);
  EXPECT_TRUE(IsSet(logon_.Get()));
  EXPECT_FALSE(IsSet(stop_.Get()));
  EXPECT_TRUE(g_reported.empty());
}

TEST_F(ServiceControlTest, StopReportsStopPendingAndSetsTheStopEvent) {
  EXPECT_EQ(ServiceControlHandler(SERVICE_CONTROL_STOP, 0, nullptr, nullptr), 0u);
  EXPECT_TRUE(IsSet(stop_.Get()));
  ASSERT_EQ(g_reported.size(), 1u);
  EXPECT_EQ(g_reported[0].dwCurrentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
  EXPECT_EQ(g_reported[0].dwWaitHint, 5000u);
  EXPECT_EQ(g_reported[0].dwControlsAccepted, 0u);  // as the state was set up here
}

TEST_F(ServiceControlTest, InterrogateReportsTheStatusAsItIsAndOtherControlsDoNothing) {
  EXPECT_EQ(ServiceControlHandler(SERVICE_CONTROL_INTERROGATE, 0, nullptr, nullptr), 0u);
  ASSERT_EQ(g_reported.size(), 1u);
  EXPECT_EQ(g_reported[0].dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  for (const DWORD control : {DWORD{SERVICE_CONTROL_PAUSE}, DWORD{SERVICE_CONTROL_CONTINUE},
                              DWORD{SERVICE_CONTROL_SHUTDOWN}, DWORD{200}}) {
    EXPECT_EQ(ServiceControlHandler(control, 0, nullptr, nullptr), 0u) << control;
  }
  EXPECT_EQ(g_reported.size(), 1u);
  EXPECT_FALSE(IsSet(logon_.Get()));
  EXPECT_FALSE(IsSet(stop_.Get()));
}

TEST_F(ServiceControlTest, WithoutAStatusHandleNothingIsReported) {
  ServiceState().statusHandle = nullptr;
  ServiceControlHandler(SERVICE_CONTROL_STOP, 0, nullptr, nullptr);
  ServiceControlHandler(SERVICE_CONTROL_INTERROGATE, 0, nullptr, nullptr);
  EXPECT_TRUE(g_reported.empty());
  EXPECT_TRUE(IsSet(stop_.Get()));
}

// The updaters running on the machine.
int UpdaterProcesses() {
  ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, kUpdaterFileName) == 0) ++count;
  }
  return count;
}

TEST(ServiceUpdaterStart, TheUpdaterBesideTheProgramStartsAndASecondOneEndsByItself) {
  DeleteFolderTree(NortaviDataFolder());
  ServiceState() = CServiceState();  // the module: this test program, beside VORNAUpdater.exe
  ASSERT_EQ(UpdaterProcesses(), 0);
  StartUpdater();
  HWND updater = nullptr;
  for (int i = 0; i < 300 && !updater; ++i) {
    updater = ::FindWindowW(L"NvOnlineUpdateLIClientUpdaterMainClass", nullptr);
    ::Sleep(50);
  }
  ASSERT_NE(updater, nullptr);
  EXPECT_FALSE(::IsWindowVisible(updater));

  // A logon's start: the second updater gives up after its 3 s wait.
  StartUpdater();
  EXPECT_EQ(UpdaterProcesses(), 2);
  for (int i = 0; i < 200 && UpdaterProcesses() > 1; ++i) ::Sleep(50);
  EXPECT_EQ(UpdaterProcesses(), 1);

  ::PostMessageW(updater, WM_CLOSE, 0, 0);
  for (int i = 0; i < 200 && UpdaterProcesses() > 0; ++i) ::Sleep(50);
  EXPECT_EQ(UpdaterProcesses(), 0);
  DeleteFolderTree(NortaviDataFolder());
}

}  // namespace
