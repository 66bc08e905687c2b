#pragma once
// The client's folders and shared files, each made with its own protected
// list (core/client/security/client_security_win.h), and taken back when another account
// got hold of one: nothing the updater reads or runs as SYSTEM may be
// within a standard user's reach.
//
//   <common>\Nortavi\PaveOnlineUpdateLI      the maker's folders
//   <common>\...\client                      the data folder: settings, logs
//   ...\client\updates, ...\updates\<ID>     the table and the module folders
//   ...\client\temp, ...\client\logs         the updater's own

#include <array>
#include <string>

#include "core/base/win/object_trust_win.h"
#include "core/client/security/client_security_win.h"

namespace core {

// Creates the folder and every missing level above it. The folder gets the
// list of security; the levels above it (the maker's folders, the data
// folder, "updates") the shared list. Levels that exist are left as they
// are: what relies on them checks them. False when a level cannot be made.
bool CreateClientFolder(const std::wstring& path,
                        ClientSecurity security = ClientSecurity::kSharedFolder);

// CreateClientFolder, and true only when the folder is then one that no
// other account owns or may change (and not a link or a file): a folder that
// a program writes to or runs from with its own rights.
// An existing folder that fails is left as it is, with an error-log line.
bool CreateTrustedClientFolder(const std::wstring& path,
                               ClientSecurity security = ClientSecurity::kSharedFolder);

// Makes sure that the maker's folders, the data folder, "updates", "temp"
// and "logs" under the common application data folder are folders (not
// links or files), owned by SYSTEM, the Administrators group or the running
// account, and that no other account may change them. One that is not is
// taken over, with an error-log line naming it:
//   - the maker's folders and the data folder get their owner and list set
//     anew in place (they hold the logs and the settings file, which are
//     checked on their own); a missing one is created;
//   - "updates", "temp" and "logs" are moved away and removed, since a user
//     could have put anything inside, and made anew when next needed.
// A link or file in place of a folder is removed, or moved away where the
// system cannot remove it; a link that the system only opens through (never
// as the link itself) is left as it is, with an error-log line, and the
// callers' CreateTrustedClientFolder refuses it. False when the data folder
// could not be made safe: nothing in it may then be relied on.
bool TakeOverClientFolders(const std::wstring& commonAppDataFolder);

// The installer's form, for a data folder that an older installation left
// (whose inherited lists let every user create and change things in it):
// when the data folder is not trusted, "updates" is removed with everything
// in it (its modules come again with the next download), and every other
// file and folder below the data folder gets the running account as owner
// and only the entries its folder passes on; links below it are removed as
// links, never followed. Then TakeOverClientFolders, and the logs are made
// (PrepareClientLogs) with the list that lets users write their data. A
// trusted data folder is only checked. False as TakeOverClientFolders.
bool TakeOverClientDataTree(const std::wstring& commonAppDataFolder);

// Makes the three logs that users write, in a data folder that users may
// not create files in: a missing log is created with the list that lets
// users write its data only; one whose owner or list is wrong gets them set
// anew; a link, a file with more than one name or a folder in its place is
// removed (or moved away) and created anew.
void PrepareClientLogs(const std::wstring& commonAppDataFolder);

// One of the places a program's trust depends on, as CheckObjectTrust sees it.
struct ProgramPlace {
  std::wstring path;
  ObjectTrust trust;
};

// The places of a program in the order they are judged: the folder above
// its folder, its folder, and the program itself.
std::array<ProgramPlace, 3> CheckProgramPlaces(const std::wstring& program);

// Whether a program that lies in the client's folders may be started by a
// program that trusts it with its own rights: all its places
// (CheckProgramPlaces) are out of other accounts' reach, so that nobody can
// put a library beside it or swap it. False, with place and trust naming
// the first that is not.
bool IsProgramPlaceTrusted(const std::wstring& program, std::wstring& place, ObjectTrust& trust);

// IsProgramPlaceTrusted, and when it is not, an error-log line naming the
// place and why (ReportProgramFolderNotTrusted).
bool CheckProgramPlace(const std::wstring& program);

// A folder for the running program's own temporary files, which nobody but
// its account, SYSTEM and the administrators may change: made when missing;
// one that another account owns or may change, or a link or file in its
// place, is removed with an error-log line (what another account could have
// put inside is never used) and made anew. False when no such folder can be
// had.
bool PreparePrivateFolder(const std::wstring& path);

}  // namespace core
