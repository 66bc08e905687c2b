#pragma once
// The update-info key tree's records: one key per installed product under
// HKEY_LOCAL_MACHINE "SOFTWARE\Nortavi\PaveOnlineUpdate\UpdateInfoKey", with
// its caption and the IDs of the updates already applied to it. Portable;
// the registry readers are in update_info_keys_win.h.

#include <cstdint>
#include <string>
#include <vector>

namespace core {

inline constexpr wchar_t kUpdateInfoKeyRoot[] = L"SOFTWARE\\Nortavi\\PaveOnlineUpdate\\UpdateInfoKey";
inline constexpr wchar_t kCaptionNameValue[] = L"CaptionName";
inline constexpr wchar_t kUpdateIdSubkey[] = L"ID";

// The default key, never a product: every enumeration skips it.
inline constexpr wchar_t kDefaultUpdateInfoKeyName[] = L"nvou01";
// Updates common to all products: pending or not is decided by their targets.
inline constexpr wchar_t kCommonUpdateInfoKeyName[] = L"pavecommon";
// The update client itself: its updates are applied before all others.
inline constexpr wchar_t kClientUpdateInfoKeyName[] = L"vornaclient";

// Update IDs in the registry's enumeration order (neither sorted nor unique).
using CUpdateIDArray = std::vector<std::uint64_t>;

// One installed product.
struct CUpdateInfoKey {
  std::wstring keyName;      // the subkey name as enumerated
  std::wstring captionName;  // value "CaptionName" (REG_SZ / REG_EXPAND_SZ as stored), or empty
  CUpdateIDArray ids;        // the applied updates
};

// Products in the registry's enumeration order.
using CUpdateInfoKeyArray = std::vector<CUpdateInfoKey>;

// What a product's key says about one update.
enum class UpdateIdState {
  kNotRecorded,   // the key does not record the update's ID: it is pending
  kRecorded,      // the key records it: applied
  kNoProductKey,  // there is no key of that name (the folder downloader's
                  // form: or it has no "ID" subkey, or its path is too long)
};

}  // namespace core
