#pragma once
// Folder and file tests and the creation and deletion of folder trees.

#include <windows.h>

#include <string>

namespace core {

// For a drive root ("C:", "C:\") the volume must answer, without the
// system's critical-error boxes; for anything else the path (one trailing
// backslash ignored) must be a directory. False for null.
bool FolderExists(const wchar_t* path);
inline bool FolderExists(const std::wstring& path) { return FolderExists(path.c_str()); }

// The path exists and is not a directory. False for null.
bool FileExists(const wchar_t* path);
inline bool FileExists(const std::wstring& path) { return FileExists(path.c_str()); }

// Creates every missing folder of the path, level by level below its first
// component, which must be an existing folder (normally a drive root): so a
// UNC path or a path on a missing drive is refused and nothing is created.
// False at the first folder that cannot be created; a level that another
// program creates at the same moment is fine.
bool CreateFolderTree(const wchar_t* path);
inline bool CreateFolderTree(const std::wstring& path) { return CreateFolderTree(path.c_str()); }

// The same, and every level it creates gets the given attributes: the folder
// itself lastLevel, each level above it upperLevels (null: the system's
// default, inherited from the level above).
bool CreateFolderTree(const std::wstring& path, SECURITY_ATTRIBUTES* upperLevels,
                      SECURITY_ATTRIBUTES* lastLevel);

// Deletes the folder with everything below it, as far as it can: files that
// cannot be deleted stay, silently. A drive root itself is never removed.
// Links to other folders (junctions, symbolic links) are removed as links
// where the system can (OpensAsLink), else left; what they point to is
// never touched.
void DeleteFolderTree(const wchar_t* path);
inline void DeleteFolderTree(const std::wstring& path) { DeleteFolderTree(path.c_str()); }

// Whether opening the name without following a link gives the link itself
// (a junction or symbolic link that this system can remove or move as a
// link). False for anything else, and for a link that the system only opens
// through.
bool OpensAsLink(const std::wstring& path);

// The common application data folder, or empty when the shell cannot tell.
std::wstring GetCommonAppDataFolder();

}  // namespace core
