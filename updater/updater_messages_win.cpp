#include "updater/updater_messages_win.h"

#include "core/base/win/resource_string_win.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/updates/update_id_text.h"
#include "updater/updater_ids.h"

namespace updater {

using namespace core;

namespace {

constexpr wchar_t kSetupFailedFormat[] = L"%sが実行できませんでした。(%d)";
constexpr wchar_t kSetupNotStartedFormat[] = L"%sを開始できませんでした。(%lu)";
constexpr wchar_t kPipeNotAnsweringFormat[] = L"No answer on %s within %d ms.";

}  // namespace

void ReportProgramNotTrusted(const std::wstring& path) {
  try {
    const std::wstring message = FormatResourceString(IDS_PROGRAM_NOT_TRUSTED, path);
    if (!message.empty()) WriteErrorLog(L"%s", message.c_str());
  } catch (...) {
  }
}

void ReportSetupFailed(const std::wstring& updateName, std::uint32_t exitCode) {
  WriteErrorLog(kSetupFailedFormat, updateName.c_str(), static_cast<int>(exitCode));
}

void ReportSetupNotStarted(const std::wstring& path, unsigned long errorCode) {
  WriteErrorLog(kSetupNotStartedFormat, path.c_str(), errorCode);
}

void ReportUpdateApplied(std::uint64_t updateId, const std::wstring& updateName) {
  try {
    WriteUpdateLog(UpdateIdText(updateId).c_str(), updateName.c_str());
  } catch (...) {
  }
}

void ReportPipeNotAnswering(const wchar_t* pipeName, DWORD limitMs) {
  WriteErrorLog(kPipeNotAnsweringFormat, pipeName, static_cast<int>(limitMs));
}

}  // namespace updater
