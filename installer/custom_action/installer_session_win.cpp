#include "installer/custom_action/installer_session_win.h"

namespace installer {

namespace {

// A record handle of the installer's, closed when the object goes.
class CMsiRecord {
 public:
  explicit CMsiRecord(UINT fields) : record_(::MsiCreateRecord(fields)) {}
  ~CMsiRecord() {
    if (record_) ::MsiCloseHandle(record_);
  }
  CMsiRecord(const CMsiRecord&) = delete;
  CMsiRecord& operator=(const CMsiRecord&) = delete;
  MSIHANDLE Get() const { return record_; }

 private:
  MSIHANDLE record_;
};

}  // namespace

std::wstring CInstallerSession::ActionData() const {
  DWORD chars = 0;
  wchar_t none[1] = {};
  if (::MsiGetPropertyW(install_, L"CustomActionData", none, &chars) != ERROR_MORE_DATA) {
    return std::wstring();
  }
  std::wstring data(static_cast<std::size_t>(chars) + 1, L'\0');
  chars = static_cast<DWORD>(data.size());
  if (::MsiGetPropertyW(install_, L"CustomActionData", &data[0], &chars) != ERROR_SUCCESS) {
    return std::wstring();
  }
  data.resize(chars);
  return data;
}

void CInstallerSession::Log(const std::wstring& line) const {
  const CMsiRecord record(1);
  if (!record.Get()) return;
  // Field 0 is the record's template: "[1]" keeps the text as it is.
  ::MsiRecordSetStringW(record.Get(), 0, L"PaveOnlineUpdateLI: [1]");
  ::MsiRecordSetStringW(record.Get(), 1, line.c_str());
  ::MsiProcessMessage(install_, INSTALLMESSAGE_INFO, record.Get());
}

}  // namespace installer
