#pragma once
// Owned CryptoAPI handles of the stored proxy credentials.

#include <windows.h>
#include <wincrypt.h>

#include "core/base/win/scoped_handle_win.h"

namespace core {

// CryptoAPI contexts, keys and hashes. The three are the same integer type;
// their close calls tell their traits apart.
inline void ReleaseCryptContext(HCRYPTPROV provider) { ::CryptReleaseContext(provider, 0); }
using CryptProviderTraits = ValueHandleTraits<HCRYPTPROV, &ReleaseCryptContext>;
using CryptKeyTraits = ValueHandleTraits<HCRYPTKEY, &::CryptDestroyKey>;
using CryptHashTraits = ValueHandleTraits<HCRYPTHASH, &::CryptDestroyHash>;

using ScopedCryptProvider = ScopedGenericHandle<CryptProviderTraits>;
using ScopedCryptKey = ScopedGenericHandle<CryptKeyTraits>;
using ScopedCryptHash = ScopedGenericHandle<CryptHashTraits>;

}  // namespace core
