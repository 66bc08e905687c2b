#pragma once
// The access lists of everything the client makes that more than one account
// meets: its folders, the logs, the pipes and the log lock.
//
// The updater runs as LocalSystem and starts programs from the data folder,
// so nothing there may be created, replaced or re-permitted by a standard
// user: users read (and run) where a program of theirs must read, and write
// only the data of the three logs. Every list is protected: nothing is
// inherited from the common application data folder, which lets every user
// create files and folders.
//
// No descriptor names an owner: a created object belongs to its creator
// (SYSTEM or the Administrators group for the updater and the installer).

#include <windows.h>

#include <string>

#include "core/base/win/scoped_handle_win.h"

namespace core {

// What users may do with a log file: read it, write and append its data.
inline constexpr DWORD kLogFileUserRights = FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_APPEND_DATA;

enum class ClientSecurity {
  // The data folder, the maker's folders above it, "updates" and the module
  // folders: SYSTEM and administrators full control, users read and run
  // (the monitor reads the table and the settings file).
  kSharedFolder,
  // "temp" and "logs": SYSTEM and administrators only.
  kSystemFolder,
  // The three logs: SYSTEM and administrators full control; users read,
  // write and append the data, and nothing else (no delete, no rename, no
  // change of the list).
  kLogFile,
  // A folder for the running program's own temporary files: SYSTEM,
  // administrators and the running account (SYSTEM again when the program
  // runs with the machine's rights).
  kPrivateFolder,
  // The two named pipes: SYSTEM (the updater's account) and the running
  // account (the monitor's user).
  kPipe,
  // The log lock: SYSTEM and administrators full control, everyone may wait
  // for it and release it.
  kLogLock,
};

// The kind's descriptor for the running account, and the attributes that hand
// it to a create call (handle not inheritable).
class CClientSecurity {
 public:
  explicit CClientSecurity(ClientSecurity kind);
  // With the running account as the owner (for setting an object's owner
  // and list anew).
  CClientSecurity(ClientSecurity kind, bool ownedByRunningAccount);
  CClientSecurity(const CClientSecurity&) = delete;
  CClientSecurity& operator=(const CClientSecurity&) = delete;

  // False when the descriptor could not be made: the caller must not go on
  // with the system's default list.
  bool IsValid() const { return descriptor_.IsValid(); }
  PSECURITY_DESCRIPTOR Descriptor() const { return descriptor_.Get(); }
  SECURITY_ATTRIBUTES* Attributes() { return IsValid() ? &attributes_ : nullptr; }

 private:
  ScopedLocalMemory descriptor_;
  SECURITY_ATTRIBUTES attributes_ = {};
};

}  // namespace core
