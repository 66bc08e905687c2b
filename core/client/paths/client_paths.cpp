#include "core/client/paths/client_paths.h"

#include "core/base/files/path_text.h"

namespace core {

std::wstring ClientDataFolderUnder(const std::wstring& commonAppDataFolder) {
  if (commonAppDataFolder.empty()) return std::wstring();
  return CombinePath(commonAppDataFolder, kClientDataRelativePath);
}

std::wstring UpdatesFolderUnder(const std::wstring& commonAppDataFolder) {
  const std::wstring clientData = ClientDataFolderUnder(commonAppDataFolder);
  if (clientData.empty()) return std::wstring();
  return CombinePath(clientData, kUpdatesFolderName);
}

}  // namespace core
