#include <windows.h>

#include "core/base/files/file_exception.h"
#include "core/base/files/file_replace_win.h"
#include "core/base/strings/ansi_text.h"
#include "downloader_web/distribution_table_writer.h"

namespace downloader_web {

using namespace core;

void CDistributionInfo::WriteDistributionTable(const std::wstring& path) const {
  if (entries_.empty()) return;
  const DWORD error = WriteBytesThenMove(path, WideToAnsi(TableText()));
  if (error != ERROR_SUCCESS) ThrowFileException(error, path);
}

}  // namespace downloader_web
