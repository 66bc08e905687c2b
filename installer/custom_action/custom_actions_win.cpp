// ClientCustomActions.dll: what the client's package does that wixl cannot
// express, run by Windows Installer as SYSTEM (deferred, not impersonated).
// Each entry point is named in installer/PaveOnlineUpdateLI.wxs; each writes
// what it did to the installer's log.
#include <windows.h>
#include <msiquery.h>

#include <string>
#include <vector>

#include "core/client/program/client_programs.h"
#include "installer/custom_action/action_data.h"
#include "installer/custom_action/client_data_win.h"
#include "installer/custom_action/installer_session_win.h"
#include "installer/custom_action/running_programs_win.h"
#include "installer/custom_action/service_path_win.h"
#include "installer/custom_action/task_definitions.h"
#include "installer/custom_action/task_scheduler_win.h"

namespace {

HMODULE g_module = nullptr;

std::wstring HexCode(long code) {
  wchar_t text[16];
  _snwprintf(text, 16, L"0x%08lx", static_cast<unsigned long>(code));
  return text;
}

// Calls an action and turns an escaping exception into a failure: nothing
// may cross the library's boundary.
template <class Action>
UINT Run(MSIHANDLE install, const Action& action) {
  const installer::CInstallerSession session(install);
  try {
    return action(session);
  } catch (...) {
    session.Log(L"Unexpected error.");
    return ERROR_INSTALL_FAILURE;
  }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" {

// Before the files go (uninstall, or the removal of an older version in an
// upgrade): the service has stopped, but never stops its updater.
__declspec(dllexport) UINT __stdcall EndClientPrograms(MSIHANDLE install) {
  return Run(install, [](const installer::CInstallerSession& session) {
    const std::wstring folder = session.ActionData();
    int failed = 0;
    const int ended = installer::EndRunningProgram(folder, core::kUpdaterFileName, failed);
    session.Log(L"Updaters ended: " + std::to_wstring(ended) +
                (failed ? L", not ended: " + std::to_wstring(failed) : std::wstring()));
    return static_cast<UINT>(ERROR_SUCCESS);
  });
}

__declspec(dllexport) UINT __stdcall PrepareClientData(MSIHANDLE install) {
  return Run(install, [](const installer::CInstallerSession& session) {
    const bool ready = installer::PrepareClientData(
        g_module, [&session](const std::wstring& line) { session.Log(line); });
    return static_cast<UINT>(ready ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE);
  });
}

__declspec(dllexport) UINT __stdcall QuoteServicePath(MSIHANDLE install) {
  return Run(install, [](const installer::CInstallerSession& session) {
    std::wstring path;
    const DWORD error = installer::QuoteServiceImagePath(core::kServiceName, path);
    if (error != ERROR_SUCCESS) {
      session.Log(L"The service's path could not be read or quoted (" + std::to_wstring(error) +
                  L").");
      return static_cast<UINT>(ERROR_INSTALL_FAILURE);
    }
    session.Log(L"Service path: " + path);
    return static_cast<UINT>(ERROR_SUCCESS);
  });
}

// Data: the install folder, DOWNLOADER and BASEFOLDER, separated by "|".
__declspec(dllexport) UINT __stdcall RegisterClientTasks(MSIHANDLE install) {
  return Run(install, [](const installer::CInstallerSession& session) {
    std::vector<std::wstring> data = installer::SplitActionData(session.ActionData());
    data.resize(3);
    installer::DownloaderChoice choice;
    std::wstring error;
    if (!installer::ParseDownloaderChoice(data[1], data[2], choice, error)) {
      session.Log(error);
      return static_cast<UINT>(ERROR_INSTALL_FAILURE);
    }
    const struct {
      const wchar_t* name;
      bool wanted;
      std::wstring xml;
      installer::TaskAccount account;
    } tasks[] = {
        {core::kDownloadTaskName, choice.kind != installer::DownloaderChoice::Kind::kNone,
         installer::DownloadTaskXml(data[0], choice), installer::TaskAccount::kSystem},
        {core::kMonitorTaskName, true, installer::MonitorTaskXml(data[0]),
         installer::TaskAccount::kEachUserGroup},
    };
    for (const auto& task : tasks) {
      const std::wstring full = std::wstring(core::kTaskFolder) + L"\\" + task.name;
      if (!task.wanted) {
        installer::RemoveClientTask(task.name);
        session.Log(L"Task not registered: " + full);
        continue;
      }
      const HRESULT result = installer::RegisterClientTask(task.name, task.xml, task.account);
      if (FAILED(result)) {
        session.Log(L"Task could not be registered: " + full + L" (" + HexCode(result) + L")");
        return static_cast<UINT>(ERROR_INSTALL_FAILURE);
      }
      session.Log(L"Task registered: " + full + L"\r\n" + task.xml);
    }
    return static_cast<UINT>(ERROR_SUCCESS);
  });
}

__declspec(dllexport) UINT __stdcall RemoveClientTasks(MSIHANDLE install) {
  return Run(install, [](const installer::CInstallerSession& session) {
    for (const wchar_t* name : {core::kDownloadTaskName, core::kMonitorTaskName}) {
      const HRESULT result = installer::RemoveClientTask(name);
      session.Log(std::wstring(SUCCEEDED(result) ? L"Task removed: " : L"Task not removed: ") +
                  core::kTaskFolder + L"\\" + name +
                  (SUCCEEDED(result) ? std::wstring() : L" (" + HexCode(result) + L")"));
    }
    return static_cast<UINT>(ERROR_SUCCESS);
  });
}

}  // extern "C"
