#pragma once
// Owned CryptoAPI handles of the stored proxy credentials.

#include <windows.h>
#include <wincrypt.h>

#include "core/base/win/scoped_handle_win.h"

namespace core {

// CryptoAPI contexts, keys and hashes. The three are the same integer type,
// so each has its own traits.
struct CryptProviderTraits {
  using Handle = HCRYPTPROV;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle handle) { return handle != 0; }
  static void Close(Handle handle) { ::CryptReleaseContext(handle, 0); }
};

struct CryptKeyTraits {
  using Handle = HCRYPTKEY;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle handle) { return handle != 0; }
  static void Close(Handle handle) { ::CryptDestroyKey(handle); }
};

struct CryptHashTraits {
  using Handle = HCRYPTHASH;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle handle) { return handle != 0; }
  static void Close(Handle handle) { ::CryptDestroyHash(handle); }
};

using ScopedCryptProvider = ScopedGenericHandle<CryptProviderTraits>;
using ScopedCryptKey = ScopedGenericHandle<CryptKeyTraits>;
using ScopedCryptHash = ScopedGenericHandle<CryptHashTraits>;

}  // namespace core
