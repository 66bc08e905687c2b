#include "tools/status/system_state_win.h"

#include <windows.h>
#include <taskschd.h>
#include <tlhelp32.h>

#include <cwchar>
#include <string>

#include "core/base/win/com_pointer_win.h"
#include "core/base/win/mutex_lock_win.h"
#include "core/base/win/service_handle_win.h"
#include "core/client/program/client_programs.h"

namespace status {

using core::CComApartment;
using core::MakeBstr;
using core::ScopedBstr;
using core::ScopedComPointer;
using core::ScopedServiceHandle;

namespace {

// The service manager's code of a service it could not open.
void ServiceNotOpened(ServiceReport& service, DWORD error) {
  service.lookup = error == ERROR_SERVICE_DOES_NOT_EXIST ? Lookup::kNotFound : Lookup::kFailed;
  service.error = service.lookup == Lookup::kFailed ? error : 0;
}

// The Task Scheduler's code of a task or folder it could not open.
void TaskNotOpened(TaskReport& task, HRESULT result) {
  const bool missing = result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
                       result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  task.lookup = missing ? Lookup::kNotFound : Lookup::kFailed;
  task.error = missing ? 0 : static_cast<std::uint32_t>(result);
}

std::wstring TextOrEmpty(const wchar_t* text) { return text ? text : L""; }

// The task in the open folder.
void ReadTask(ITaskFolder* folder, const wchar_t* name, TaskReport& task) {
  const ScopedBstr taskName(MakeBstr(name));
  IRegisteredTask* rawTask = nullptr;
  const HRESULT found = folder->GetTask(taskName.Get(), &rawTask);
  const ScopedComPointer<IRegisteredTask> registered(SUCCEEDED(found) ? rawTask : nullptr);
  if (!registered) {
    TaskNotOpened(task, found);
    return;
  }
  task.lookup = Lookup::kFound;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  if (SUCCEEDED(registered.Get()->get_Enabled(&enabled))) task.enabled = enabled != VARIANT_FALSE;
  TASK_STATE state = TASK_STATE_UNKNOWN;
  if (SUCCEEDED(registered.Get()->get_State(&state))) task.state = static_cast<std::uint32_t>(state);
}

// The client's task folder, or the code that kept it.
HRESULT OpenTaskFolder(ScopedComPointer<ITaskFolder>& folder) {
  ITaskService* rawService = nullptr;
  HRESULT result = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ITaskService, reinterpret_cast<void**>(&rawService));
  if (FAILED(result)) return result;
  const ScopedComPointer<ITaskService> service(rawService);
  VARIANT none = {};
  ::VariantInit(&none);
  result = service.Get()->Connect(none, none, none, none);
  if (FAILED(result)) return result;
  const ScopedBstr folderPath(MakeBstr(core::kTaskFolder));
  ITaskFolder* rawFolder = nullptr;
  result = service.Get()->GetFolder(folderPath.Get(), &rawFolder);
  if (SUCCEEDED(result)) folder.Reset(rawFolder);
  return result;
}

int CountProcesses(const wchar_t* fileName) {
  const core::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, fileName) == 0) ++count;
  }
  return count;
}

}  // namespace

ServiceReport ReadClientService() {
  ServiceReport report;
  report.name = core::kServiceName;
  const ScopedServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) {
    ServiceNotOpened(report, ::GetLastError());
    return report;
  }
  const ScopedServiceHandle service(::OpenServiceW(manager.Get(), core::kServiceName,
                                                   SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS));
  if (!service) {
    ServiceNotOpened(report, ::GetLastError());
    return report;
  }
  report.lookup = Lookup::kFound;
  SERVICE_STATUS_PROCESS status = {};
  DWORD needed = 0;
  if (::QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                             sizeof status, &needed)) {
    report.state = status.dwCurrentState;
  }
  ::QueryServiceConfigW(service.Get(), nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed > 0 ? needed : sizeof(QUERY_SERVICE_CONFIGW));
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  if (::QueryServiceConfigW(service.Get(), config, static_cast<DWORD>(buffer.size()), &needed)) {
    report.startType = config->dwStartType;
    report.account = TextOrEmpty(config->lpServiceStartName);
    report.imagePath = TextOrEmpty(config->lpBinaryPathName);
  }
  return report;
}

std::vector<TaskReport> ReadClientTasks() {
  const CComApartment com;
  HRESULT result = com.Failure();
  // Released before COM is.
  ScopedComPointer<ITaskFolder> folder;
  if (SUCCEEDED(result)) result = OpenTaskFolder(folder);
  std::vector<TaskReport> tasks;
  for (const wchar_t* name : {core::kDownloadTaskName, core::kMonitorTaskName}) {
    TaskReport task;
    task.path = std::wstring(core::kTaskFolder) + L"\\" + name;
    if (folder) {
      ReadTask(folder.Get(), name, task);
    } else {
      TaskNotOpened(task, result);
    }
    tasks.push_back(task);
  }
  return tasks;
}

std::vector<RunningProgramReport> FindRunningPrograms() {
  const struct {
    const wchar_t* fileName;
    const wchar_t* lockName;
  } kPrograms[] = {
      {core::kUpdaterFileName, core::kUpdaterMutexName},
      {core::kMonitorFileName, core::kMonitorMutexName},
  };
  std::vector<RunningProgramReport> programs;
  for (const auto& program : kPrograms) {
    RunningProgramReport report;
    report.fileName = program.fileName;
    report.processes = CountProcesses(program.fileName);
    report.instanceLock = core::InstanceLockExists(program.lockName);
    programs.push_back(report);
  }
  return programs;
}

}  // namespace status
