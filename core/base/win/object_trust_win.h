#pragma once
// Whether a file or folder is out of other accounts' reach: before a program
// reads or runs what lies in the client's folders, it makes sure that
// nobody but SYSTEM, the Administrators group and its own account owns the
// object or may change it. Under the updater (LocalSystem) that leaves
// SYSTEM and the administrators alone.

#include <windows.h>

#include <string>

#include "core/base/win/object_trust.h"

namespace core {

// The running process's account as SID text ("S-1-5-18" for LocalSystem);
// empty when the process token cannot be read.
std::wstring CurrentAccountSidText();

// The running process's account as "DOMAIN\name" (SID text when the system
// cannot name it); empty when the process token cannot be read.
std::wstring CurrentAccountName();

// Rights by which an account changes an object or what lies in it: write or
// append data, create files or folders, delete it or its contents, write its
// attributes, change its list or its owner, and the generic rights that
// include them.
inline constexpr DWORD kChangingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                         FILE_DELETE_CHILD | FILE_WRITE_ATTRIBUTES | DELETE |
                                         WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Looks at the object without following a link. allowedRights are rights
// that other accounts may hold without counting as writers (a log's users
// write its data).
ObjectTrust CheckObjectTrust(const std::wstring& path, ObjectType type, DWORD allowedRights = 0);

// Opens the object for reading its security and attributes, never following
// a link and sharing everything.
HANDLE OpenObjectForCheck(const std::wstring& path, DWORD extraAccess = 0);

// What a check needs to know of an open file or folder: its attributes and
// how many names it has.
struct ObjectShape {
  DWORD attributes = 0;
  DWORD links = 0;
};

// Reads the shape with the handle's basic and standard information (not
// GetFileInformationByHandle, which also asks for the volume's serial number
// and the file's name: about 0.6 ms a call under Wine). False when the handle
// cannot be read.
bool ReadObjectShape(HANDLE object, ObjectShape& shape);

// The problem as a log line names it: "所有者 VM\root", "書込み \Everyone",
// "リンク" ...
std::wstring DescribeTrustProblem(const ObjectTrust& trust);

}  // namespace core
