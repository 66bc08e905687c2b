#pragma once
// The proxy user name and password stored for an account.
//
// HKEY_CURRENT_USER "SOFTWARE\Nortavi\PaveOnlineUpdate\1.0", value "Data10",
// REG_BINARY: a 32-bit little-endian cipher selector (0 selects Triple DES,
// any other value AES-256; core/client/proxy/stored_proxy_value.h), then the
// plain text of core/client/proxy/text_scramble.h encrypted in CBC mode (zero
// IV, PKCS #5 padding) with a key derived from fixed key texts and the SID of
// the user the process runs as.
//
// What that protects against: another user who copies the value to an
// account of their own cannot decrypt it there. What it does not protect
// against: the key texts are fixed and the SID is no secret, so whoever can
// read the value (the user, administrators, anyone with the user's registry
// hive or a backup of it) can derive the key and decrypt it. The format is
// kept as it is because other tools write it.
//
// The web downloader reads the value; tools/proxy_credentials writes it,
// for the user who runs it or, given by an administrator, for LocalSystem:
// a downloader running as SYSTEM has HKEY_USERS\.DEFAULT as its
// HKEY_CURRENT_USER and derives the key from SYSTEM's SID "S-1-5-18".

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/win/scoped_handle_win.h"
#include "core/client/proxy/crypt_handles_win.h"
#include "core/client/proxy/stored_proxy_value.h"

namespace core {

inline constexpr wchar_t kProxyCredentialsKey[] = L"SOFTWARE\\Nortavi\\PaveOnlineUpdate\\1.0";
inline constexpr wchar_t kProxyCredentialsValue[] = L"Data10";

// Whose stored credentials: the registry hive that holds them and the SID
// their key is derived from.
class CCredentialOwner {
 public:
  // The account the process runs as: HKEY_CURRENT_USER and its SID.
  static CCredentialOwner RunningAccount();
  // LocalSystem: HKEY_USERS\.DEFAULT (the hive a program running as SYSTEM
  // sees as its HKEY_CURRENT_USER) and "S-1-5-18". Not valid when that hive
  // cannot be opened (only administrators may write it).
  static CCredentialOwner LocalSystem(REGSAM access);

  bool IsValid() const { return hive_ != nullptr && !sid_.empty(); }
  HKEY Hive() const { return hive_; }
  const std::wstring& Sid() const { return sid_; }

 private:
  HKEY hive_ = nullptr;
  ScopedRegKey opened_;  // the hive, when this object opened it
  std::wstring sid_;
};

// A failure of the cryptographic service; it carries nothing else.
struct CCryptLibException {
  unsigned char reserved = 0;
};

// A cryptographic context with the key derived in it. The key is declared
// after the context, so it is destroyed first.
struct CSettingsKey {
  SettingsCipher cipher = SettingsCipher::kAes256;
  ScopedCryptProvider provider;
  ScopedCryptKey key;
};

// Acquires a context (four provider settings per cipher, the first that
// works) and derives the cipher's key from the SHA-1 hash of the key text of
// the account with that SID (text), in CBC mode. Throws CCryptLibException;
// key then holds nothing.
void DeriveSettingsKey(SettingsCipher cipher, const std::wstring& accountSid, CSettingsKey& key);

// Decrypts the cipher text chunk by chunk (PlanSettingsChunks) and appends
// the plain text. Returns the number of decryption calls. Throws
// CCryptLibException (also for an empty cipher text).
int DecryptSettingsData(const CSettingsKey& key, const std::string& cipherText, std::string& plainText);

// Reads and decrypts the stored value of the owner (the running account when
// not given). Throws CFileException when there is no value, it has another
// type or is shorter than 4 bytes, or its plain text is no document;
// CCryptLibException when it cannot be decrypted (also a value of another
// account) or the owner is not valid; std::bad_alloc.
void ReadStoredProxyCredentials(const CCredentialOwner& owner, std::wstring& userName,
                                std::wstring& password);
void ReadStoredProxyCredentials(std::wstring& userName, std::wstring& password);

// Overwrites a buffer that held key material or plain text, then empties it.
void WipeSecret(std::string& bytes);
void WipeSecret(std::wstring& text);

}  // namespace core
