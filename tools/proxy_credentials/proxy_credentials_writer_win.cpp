#include "tools/proxy_credentials/proxy_credentials_writer_win.h"

#include <algorithm>

#include "core/base/strings/ansi_text.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/proxy/text_scramble.h"

namespace proxy_credentials {

using namespace core;

std::string EncryptSettingsData(const CSettingsKey& key, const std::string& plainText) {
  DWORD size = static_cast<DWORD>(plainText.size());
  if (!::CryptEncrypt(key.key.Get(), 0, TRUE, 0, nullptr, &size, 0)) throw CCryptLibException{};
  std::string buffer(plainText);
  buffer.resize(std::max<std::size_t>(size, plainText.size()) + 1);
  DWORD length = static_cast<DWORD>(plainText.size());
  if (!::CryptEncrypt(key.key.Get(), 0, TRUE, 0, reinterpret_cast<BYTE*>(&buffer[0]), &length,
                      static_cast<DWORD>(buffer.size()))) {
    ::SecureZeroMemory(&buffer[0], buffer.size());
    throw CCryptLibException{};
  }
  buffer.resize(length);
  return buffer;
}

std::string BuildProxyCredentialsValue(const CCredentialOwner& owner, std::uint32_t selector,
                                       const std::wstring& userName, const std::wstring& password) {
  std::string plainText = ComposeProxyCredentialsText(WideToAnsi(userName), WideToAnsi(password));
  CSettingsKey key;
  DeriveSettingsKey(CipherOfSelector(selector), owner.Sid(), key);
  std::string cipherText;
  try {
    cipherText = EncryptSettingsData(key, plainText);
  } catch (...) {
    if (!plainText.empty()) ::SecureZeroMemory(&plainText[0], plainText.size());
    throw;
  }
  if (!plainText.empty()) ::SecureZeroMemory(&plainText[0], plainText.size());
  return ComposeStoredProxyValue(selector, cipherText);
}

LONG StoreProxyCredentialsValue(const CCredentialOwner& owner, const std::string& data) {
  if (!owner.IsValid()) return ERROR_ACCESS_DENIED;
  HKEY rawKey = nullptr;
  LONG error = ::RegCreateKeyExW(owner.Hive(), kProxyCredentialsKey, 0, nullptr, 0,
                                 KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &rawKey, nullptr);
  if (error != ERROR_SUCCESS) return error;
  ScopedRegKey key(rawKey);
  return ::RegSetValueExW(key.Get(), kProxyCredentialsValue, 0, REG_BINARY,
                          reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

LONG DeleteProxyCredentialsValue(const CCredentialOwner& owner) {
  if (!owner.IsValid()) return ERROR_ACCESS_DENIED;
  HKEY rawKey = nullptr;
  LONG error = ::RegOpenKeyExW(owner.Hive(), kProxyCredentialsKey, 0,
                               KEY_SET_VALUE | KEY_WOW64_32KEY, &rawKey);
  if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (error != ERROR_SUCCESS) return error;
  ScopedRegKey key(rawKey);
  error = ::RegDeleteValueW(key.Get(), kProxyCredentialsValue);
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

}  // namespace proxy_credentials
