#pragma once
// The error-log lines of the client's defences: folders and files that
// another account could change, taken over, moved away or refused. Each
// names the object and what was wrong with it (core/base/win/object_trust_win.h).

#include <string>

#include "core/base/win/object_trust_win.h"

namespace core {

// A folder or file whose owner and list were set anew in place.
void ReportTakenOver(const std::wstring& path, const ObjectTrust& trust);

// A folder or file that could not be trusted in place: removed, or moved to
// movedTo where something of it could not be removed. Where the client
// needs it, it is made anew.
void ReportMovedAway(const std::wstring& path, const std::wstring& movedTo,
                     const ObjectTrust& trust);

// A folder or file that could not be made safe; error is the system's code.
void ReportNotTakenOver(const std::wstring& path, const ObjectTrust& trust, unsigned long error);

// A folder that is not written to because another account could change it.
void ReportFolderNotTrusted(const std::wstring& path, const ObjectTrust& trust);

// A program that is not started because another account could change its
// folder (or the program itself).
void ReportProgramFolderNotTrusted(const std::wstring& path, const ObjectTrust& trust);

// A settings file that is not read because another account could change it.
void ReportSettingsFileNotTrusted(const std::wstring& path, const ObjectTrust& trust);

}  // namespace core
