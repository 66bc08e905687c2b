#pragma once
// Stores proxy credentials in the form that the web downloader reads
// (core/client/proxy/proxy_credentials_win.h): the only writer of "Data10".

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/client/proxy/proxy_credentials_win.h"

namespace proxy_credentials {

// The selectors this writer stores.
inline constexpr std::uint32_t kSelectorTripleDes = 0;
inline constexpr std::uint32_t kSelectorAes256 = 1;

// Encrypts the plain text with the key in one final call (CBC, PKCS #5
// padding). Throws CCryptLibException.
std::string EncryptSettingsData(const core::CSettingsKey& key, const std::string& plainText);

// The value's bytes for the owner: the selector (little-endian) and the
// encrypted plain text of the two values (ANSI code page; an empty value is
// left out). Throws CCryptLibException.
std::string BuildProxyCredentialsValue(const core::CCredentialOwner& owner, std::uint32_t selector,
                                       const std::wstring& userName, const std::wstring& password);

// Writes the bytes as "Data10" (REG_BINARY) in the owner's hive, creating
// the key; deletes the value. Win32 error codes, 0 = success (deleting a
// missing value succeeds); ERROR_ACCESS_DENIED for an owner that is not
// valid.
LONG StoreProxyCredentialsValue(const core::CCredentialOwner& owner, const std::string& data);
LONG DeleteProxyCredentialsValue(const core::CCredentialOwner& owner);

}  // namespace proxy_credentials
