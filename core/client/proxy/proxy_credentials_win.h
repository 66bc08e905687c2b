#pragma once
// The proxy user name and password stored for the current user.
//
// HKEY_CURRENT_USER "SOFTWARE\Nortavi\PaveOnlineUpdate\1.0", value "Data10",
// REG_BINARY: a 32-bit little-endian cipher selector (0 selects Triple DES,
// any other value AES-256), then the plain text of core/client/proxy/text_scramble.h
// encrypted in CBC mode (zero IV, PKCS #5 padding) with a key derived from
// fixed key texts and the SID of the user the process runs as.
//
// What that protects against: another user who copies the value to an
// account of their own cannot decrypt it there. What it does not protect
// against: the key texts are fixed and the SID is no secret, so whoever can
// read the value (the user, administrators, anyone with the user's registry
// hive or a backup of it) can derive the key and decrypt it. The format is
// kept as it is because other tools write it.
//
// The web downloader reads the value; tools/proxy_credentials writes it.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/client/proxy/crypt_handles_win.h"

namespace core {

inline constexpr wchar_t kProxyCredentialsKey[] = L"SOFTWARE\\Nortavi\\PaveOnlineUpdate\\1.0";
inline constexpr wchar_t kProxyCredentialsValue[] = L"Data10";

enum class SettingsCipher { kTripleDes, kAes256 };

// The cipher that the selector at the start of the stored data names.
inline SettingsCipher CipherOfSelector(std::uint32_t selector) {
  return selector != 0 ? SettingsCipher::kAes256 : SettingsCipher::kTripleDes;
}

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
// the process's user, in CBC mode. Throws CCryptLibException; key then holds
// nothing.
void DeriveSettingsKey(SettingsCipher cipher, CSettingsKey& key);

// Decrypts the cipher text chunk by chunk (SettingsChunkSize) and appends
// the plain text; the chunk that ends the data, full or not, is decrypted as
// the final one. Returns the number of decryption calls. Throws
// CCryptLibException (also for an empty cipher text).
int DecryptSettingsData(const CSettingsKey& key, const std::string& cipherText, std::string& plainText);

// Reads and decrypts the stored value of the current user. Throws
// CFileException when there is no value, it has another type or is shorter
// than 4 bytes, or its plain text is no document; CCryptLibException when it
// cannot be decrypted (also a value of another user); std::bad_alloc.
void ReadStoredProxyCredentials(std::wstring& userName, std::wstring& password);

// Overwrites a buffer that held key material or plain text, then empties it.
void WipeSecret(std::string& bytes);
void WipeSecret(std::wstring& text);

}  // namespace core
