#include "installer/custom_action/task_scheduler_win.h"

#include <taskschd.h>

#include "core/base/win/com_pointer_win.h"
#include "core/client/program/client_programs.h"

namespace installer {

using namespace core;

namespace {

VARIANT EmptyVariant() {
  VARIANT empty;
  ::VariantInit(&empty);
  return empty;
}

// The connected scheduler and the client's folder in it.
HRESULT OpenClientFolder(bool create, ScopedComPointer<ITaskService>& service,
                         ScopedComPointer<ITaskFolder>& folder) {
  ITaskService* rawService = nullptr;
  HRESULT result = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ITaskService, reinterpret_cast<void**>(&rawService));
  service.Reset(rawService);
  if (FAILED(result)) return result;
  result = service.Get()->Connect(EmptyVariant(), EmptyVariant(), EmptyVariant(), EmptyVariant());
  if (FAILED(result)) return result;
  const ScopedBstr folderPath = MakeBstr(kTaskFolder);
  ITaskFolder* rawFolder = nullptr;
  result = service.Get()->GetFolder(folderPath.Get(), &rawFolder);
  folder.Reset(rawFolder);
  if (SUCCEEDED(result) || !create) return result;
  const ScopedBstr rootPath = MakeBstr(L"\\");
  ITaskFolder* rawRoot = nullptr;
  result = service.Get()->GetFolder(rootPath.Get(), &rawRoot);
  const ScopedComPointer<ITaskFolder> root(rawRoot);
  if (FAILED(result)) return result;
  result = root.Get()->CreateFolder(folderPath.Get(), EmptyVariant(), &rawFolder);
  folder.Reset(rawFolder);
  return result;
}

}  // namespace

HRESULT RegisterClientTask(const wchar_t* name, const std::wstring& xml, TaskAccount account) {
  const CComApartment apartment;
  if (FAILED(apartment.Failure())) return apartment.Failure();
  ScopedComPointer<ITaskService> service;
  ScopedComPointer<ITaskFolder> folder;
  HRESULT result = OpenClientFolder(true, service, folder);
  if (FAILED(result)) return result;

  const ScopedBstr taskName = MakeBstr(name);
  const ScopedBstr definition = MakeBstr(xml.c_str());
  const ScopedBstr accountSid =
      MakeBstr(account == TaskAccount::kSystem ? kSystemSid : kUsersSid);
  VARIANT user = EmptyVariant();
  user.vt = VT_BSTR;
  user.bstrVal = accountSid.Get();
  const TASK_LOGON_TYPE logon =
      account == TaskAccount::kSystem ? TASK_LOGON_SERVICE_ACCOUNT : TASK_LOGON_GROUP;
  IRegisteredTask* rawTask = nullptr;
  result = folder.Get()->RegisterTask(taskName.Get(), definition.Get(), TASK_CREATE_OR_UPDATE, user,
                                      EmptyVariant(), logon, EmptyVariant(), &rawTask);
  const ScopedComPointer<IRegisteredTask> task(rawTask);
  return result;
}

HRESULT RemoveClientTask(const wchar_t* name) {
  const CComApartment apartment;
  if (FAILED(apartment.Failure())) return apartment.Failure();
  ScopedComPointer<ITaskService> service;
  ScopedComPointer<ITaskFolder> folder;
  HRESULT result = OpenClientFolder(false, service, folder);
  // No folder: no task.
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
      result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) {
    return S_OK;
  }
  if (FAILED(result)) return result;
  const ScopedBstr taskName = MakeBstr(name);
  result = folder.Get()->DeleteTask(taskName.Get(), 0);
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) result = S_OK;
  if (FAILED(result)) return result;

  // The folder goes with the last of the client's tasks.
  IRegisteredTaskCollection* rawTasks = nullptr;
  LONG count = 1;
  if (SUCCEEDED(folder.Get()->GetTasks(TASK_ENUM_HIDDEN, &rawTasks))) {
    const ScopedComPointer<IRegisteredTaskCollection> tasks(rawTasks);
    if (FAILED(tasks.Get()->get_Count(&count))) count = 1;
  }
  if (count == 0) {
    const ScopedBstr rootPath = MakeBstr(L"\\");
    ITaskFolder* rawRoot = nullptr;
    if (SUCCEEDED(service.Get()->GetFolder(rootPath.Get(), &rawRoot))) {
      const ScopedComPointer<ITaskFolder> root(rawRoot);
      // The folder by its name below the root, without the root's backslash.
      const ScopedBstr folderName = MakeBstr(kTaskFolder + 1);
      root.Get()->DeleteFolder(folderName.Get(), 0);
    }
  }
  return S_OK;
}

}  // namespace installer
