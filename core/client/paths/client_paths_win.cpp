#include "core/client/paths/client_paths.h"

#include "core/base/files/folders_win.h"

namespace core {

std::wstring GetClientDataFolder() { return ClientDataFolderUnder(GetCommonAppDataFolder()); }

}  // namespace core
