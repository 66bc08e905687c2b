#include "core/client/updates/target_info.h"

#include <windows.h>

#include <vector>

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/strings/version_text.h"
#include "core/base/win/registry_win.h"
#include "core/base/win/scoped_handle_win.h"

namespace core {

bool GetFileVersionNumber(const std::wstring& path, std::uint64_t& value) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return false;

  void* data = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), L"\\", &data, &length) || data == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(data);
  value = static_cast<std::uint64_t>(info->dwFileVersionMS) << 32 | info->dwFileVersionLS;
  return true;
}

bool GetFileLocalWriteTime(const std::wstring& path, double& date) {
  ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  FILETIME written = {};
  if (!::GetFileTime(file.Get(), nullptr, nullptr, &written)) return false;

  SYSTEMTIME utc = {}, local = {};
  if (!::FileTimeToSystemTime(&written, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return false;
  }
  return OleDateFromLocalTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                              local.wSecond, date);
}

TargetDecision DecideTarget(const CTargetInfoRec& target) {
  TargetDecision decision;
  if (target.type != kFileTargetType) return decision;
  if (target.folder.empty() || target.name.empty()) return decision;

  std::wstring folderPath;
  if (QueryRegString(kSetupFolderKeyPath, target.folder.c_str(), HKEY_LOCAL_MACHINE, folderPath) !=
      ERROR_SUCCESS) {
    decision.basis = TargetBasis::kNoFolderPath;
    return decision;
  }
  decision.path = CombinePath(folderPath, target.name);
  if (!FileExists(decision.path)) {
    decision.basis = TargetBasis::kNoFile;
    return decision;
  }

  // A file with a version resource is judged by its version only.
  if (GetFileVersionNumber(decision.path, decision.installedVersion)) {
    decision.basis = TargetBasis::kVersion;
    decision.needsUpdate = decision.installedVersion < target.version;
  } else if (GetFileLocalWriteTime(decision.path, decision.installedDate)) {
    decision.basis = TargetBasis::kDate;
    decision.needsUpdate = IsOleDateLater(target.timestamp, decision.installedDate);
  } else {
    decision.basis = TargetBasis::kNoVersionOrDate;
  }
  return decision;
}

bool TargetNeedsUpdate(const CTargetInfoRec& target) { return DecideTarget(target).needsUpdate; }

int FindTargetNeedingUpdate(const CTargetInfoRecArray& targets) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (TargetNeedsUpdate(targets[i])) return static_cast<int>(i);
  }
  return -1;
}

bool AnyTargetNeedsUpdate(const CTargetInfoRecArray& targets) {
  return FindTargetNeedingUpdate(targets) >= 0;
}

}  // namespace core
