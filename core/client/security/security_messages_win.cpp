#include "core/client/security/security_messages_win.h"

#include "core/client/logs/output_log_win.h"

namespace core {

void ReportTakenOver(const std::wstring& path, const ObjectTrust& trust) {
  WriteErrorLog(L"アクセス権を設定し直しました。%s (%s)", path.c_str(),
                DescribeTrustProblem(trust).c_str());
}

void ReportMovedAway(const std::wstring& path, const std::wstring& movedTo,
                     const ObjectTrust& trust) {
  if (movedTo.empty()) {
    WriteErrorLog(L"信頼できないため取り除きました。%s (%s)", path.c_str(),
                  DescribeTrustProblem(trust).c_str());
  } else {
    WriteErrorLog(L"信頼できないため移動しました。%s -> %s (%s)", path.c_str(), movedTo.c_str(),
                  DescribeTrustProblem(trust).c_str());
  }
}

void ReportNotTakenOver(const std::wstring& path, const ObjectTrust& trust, unsigned long error) {
  WriteErrorLog(L"信頼できない場所を修正できませんでした。%s (%s) (%lu)", path.c_str(),
                DescribeTrustProblem(trust).c_str(), error);
}

void ReportFolderNotTrusted(const std::wstring& path, const ObjectTrust& trust) {
  WriteErrorLog(L"他のアカウントが変更できるフォルダは使用しません。%s (%s)", path.c_str(),
                DescribeTrustProblem(trust).c_str());
}

void ReportProgramFolderNotTrusted(const std::wstring& path, const ObjectTrust& trust) {
  WriteErrorLog(L"他のアカウントが変更できる場所のプログラムは実行しません。%s (%s)", path.c_str(),
                DescribeTrustProblem(trust).c_str());
}

void ReportSettingsFileNotTrusted(const std::wstring& path, const ObjectTrust& trust) {
  WriteErrorLog(L"他のアカウントが変更できる設定ファイルは使用しません。%s (%s)", path.c_str(),
                DescribeTrustProblem(trust).c_str());
}

}  // namespace core
