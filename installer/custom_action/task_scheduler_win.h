#pragma once
// Registering and removing the client's scheduled tasks through the Task
// Scheduler's COM interface.

#include <windows.h>

#include <string>

namespace installer {

// Who a task runs as.
enum class TaskAccount {
  kSystem,         // LocalSystem, whether or not anybody is logged on
  kEachUserGroup,  // every logged-on member of the Users group, in the user's session
};

// Registers (or replaces) the task of that name in the client's task folder
// (created when missing) with the definition xml. S_OK or the failure's code.
HRESULT RegisterClientTask(const wchar_t* name, const std::wstring& xml, TaskAccount account);

// Removes the task of that name; S_OK also when there is none. The client's
// task folder goes too once it is empty.
HRESULT RemoveClientTask(const wchar_t* name);

}  // namespace installer
