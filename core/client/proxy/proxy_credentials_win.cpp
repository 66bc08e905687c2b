#include "core/client/proxy/proxy_credentials_win.h"

#include <new>
#include <vector>

#include "core/base/files/file_exception.h"
#include "core/base/strings/ansi_text.h"
#include "core/base/win/object_trust_win.h"
#include "core/base/win/registry_win.h"
#include "core/client/proxy/text_scramble.h"

namespace core {

namespace {

struct ProviderTry {
  const wchar_t* name;  // null for the type's default provider
  DWORD flags;
};

bool AcquireSettingsContext(SettingsCipher cipher, ScopedCryptProvider& provider) {
  const bool aes = cipher == SettingsCipher::kAes256;
  const DWORD type = aes ? PROV_RSA_AES : PROV_RSA_SCHANNEL;
  const wchar_t* named = aes ? L"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)"
                             : L"Microsoft RSA SChannel Cryptographic Provider";
  const ProviderTry tries[] = {
      {nullptr, 0},
      {nullptr, CRYPT_NEWKEYSET},
      {named, 0},
      {named, CRYPT_NEWKEYSET},
  };
  for (const ProviderTry& attempt : tries) {
    HCRYPTPROV acquired = 0;
    if (::CryptAcquireContextW(&acquired, nullptr, attempt.name, type, attempt.flags)) {
      provider.Reset(acquired);
      return true;
    }
  }
  return false;
}

// The stored data; throws CFileException (generic) when there is no value of
// the right type.
std::string ReadStoredValue(HKEY hive) {
  const std::wstring where = std::wstring(kProxyCredentialsKey) + L"\\" + kProxyCredentialsValue;
  ScopedRegKey key;
  LONG error = OpenRegKey(hive, kProxyCredentialsKey, KEY_QUERY_VALUE, key);
  if (error != ERROR_SUCCESS) throw CFileException(CFileException::genericException, error, where);
  DWORD type = 0;
  DWORD size = 0;
  error = ::RegQueryValueExW(key.Get(), kProxyCredentialsValue, nullptr, &type, nullptr, &size);
  if (error != ERROR_SUCCESS || type != REG_BINARY) {
    throw CFileException(CFileException::genericException, error, where);
  }
  std::string data(size, '\0');
  error = ::RegQueryValueExW(key.Get(), kProxyCredentialsValue, nullptr, &type,
                             size ? reinterpret_cast<BYTE*>(&data[0]) : nullptr, &size);
  if (error != ERROR_SUCCESS || type != REG_BINARY || size > data.size()) {
    throw CFileException(CFileException::genericException, error, where);
  }
  data.resize(size);
  return data;
}

constexpr wchar_t kLocalSystemHive[] = L".DEFAULT";
constexpr wchar_t kLocalSystemSid[] = L"S-1-5-18";

}  // namespace

CCredentialOwner CCredentialOwner::RunningAccount() {
  CCredentialOwner owner;
  owner.hive_ = HKEY_CURRENT_USER;
  owner.sid_ = CurrentAccountSidText();
  return owner;
}

CCredentialOwner CCredentialOwner::LocalSystem(REGSAM access) {
  CCredentialOwner owner;
  HKEY hive = nullptr;
  if (::RegOpenKeyExW(HKEY_USERS, kLocalSystemHive, 0, access, &hive) == ERROR_SUCCESS) {
    owner.opened_.Reset(hive);
    owner.hive_ = hive;
    owner.sid_ = kLocalSystemSid;
  }
  return owner;
}

void DeriveSettingsKey(SettingsCipher cipher, const std::wstring& accountSid, CSettingsKey& key) {
  key.key.Reset();
  key.provider.Reset();
  key.cipher = cipher;
  // The SID in its string form, in the ANSI code page.
  if (accountSid.empty() || !AcquireSettingsContext(cipher, key.provider)) throw CCryptLibException{};
  try {
    std::string keyText = SettingsKeyText(WideToAnsi(accountSid));
    HCRYPTHASH rawHash = 0;
    const bool hashCreated = ::CryptCreateHash(key.provider.Get(), CALG_SHA1, 0, 0, &rawHash);
    const ScopedCryptHash hash(rawHash);
    const bool aes = cipher == SettingsCipher::kAes256;
    const DWORD keyBits = aes ? 256 : 168;
    HCRYPTKEY derivedKey = 0;
    bool derived = hashCreated &&
                   ::CryptHashData(hash.Get(), reinterpret_cast<const BYTE*>(keyText.data()),
                                   static_cast<DWORD>(keyText.size()), 0) &&
                   ::CryptDeriveKey(key.provider.Get(), aes ? CALG_AES_256 : CALG_3DES, hash.Get(),
                                    keyBits << 16, &derivedKey);
    WipeSecret(keyText);
    key.key.Reset(derivedKey);
    if (derived) {
      DWORD mode = CRYPT_MODE_CBC;
      derived = ::CryptSetKeyParam(key.key.Get(), KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0);
    }
    if (!derived) throw CCryptLibException{};
  } catch (...) {
    key.key.Reset();
    key.provider.Reset();
    throw;
  }
}

int DecryptSettingsData(const CSettingsKey& key, const std::string& cipherText, std::string& plainText) {
  const std::vector<SettingsChunk> chunks = PlanSettingsChunks(key.cipher, cipherText.size());
  if (chunks.empty()) throw CCryptLibException{};
  std::string chunk;
  chunk.reserve(SettingsChunkSize(key.cipher));
  int calls = 0;
  for (const SettingsChunk& part : chunks) {
    chunk.assign(cipherText, part.offset, part.length);
    DWORD done = static_cast<DWORD>(part.length);
    ++calls;
    if (!::CryptDecrypt(key.key.Get(), 0, part.final, 0, reinterpret_cast<BYTE*>(&chunk[0]),
                        &done) ||
        done > part.length) {
      WipeSecret(chunk);
      throw CCryptLibException{};
    }
    plainText.append(chunk, 0, done);
  }
  WipeSecret(chunk);
  return calls;
}

void ReadStoredProxyCredentials(std::wstring& userName, std::wstring& password) {
  ReadStoredProxyCredentials(CCredentialOwner::RunningAccount(), userName, password);
}

void ReadStoredProxyCredentials(const CCredentialOwner& owner, std::wstring& userName,
                                std::wstring& password) {
  if (!owner.IsValid()) throw CCryptLibException{};
  const std::string data = ReadStoredValue(owner.Hive());
  StoredProxyValue value;
  if (!SplitStoredProxyValue(data, value)) {
    throw CFileException(CFileException::endOfFile, 0, kProxyCredentialsValue);
  }
  std::string plainText;
  std::string ansiUser;
  std::string ansiPassword;
  try {
    {
      CSettingsKey key;
      DeriveSettingsKey(CipherOfSelector(value.selector), owner.Sid(), key);
      DecryptSettingsData(key, std::string(value.cipherText), plainText);
    }
    const bool parsed = ParseProxyCredentialsText(plainText, ansiUser, ansiPassword);
    WipeSecret(plainText);
    if (!parsed) throw CFileException(CFileException::genericException, 0, kProxyCredentialsValue);
    userName = AnsiToWide(ansiUser);
    password = AnsiToWide(ansiPassword);
  } catch (...) {
    WipeSecret(plainText);
    WipeSecret(ansiUser);
    WipeSecret(ansiPassword);
    throw;
  }
  WipeSecret(ansiUser);
  WipeSecret(ansiPassword);
}

void WipeSecret(std::string& bytes) {
  if (!bytes.empty()) ::SecureZeroMemory(&bytes[0], bytes.size());
  bytes.clear();
}

void WipeSecret(std::wstring& text) {
  if (!text.empty()) ::SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
  text.clear();
}

}  // namespace core
