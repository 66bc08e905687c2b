#pragma once
// Reading the update-info key tree (its records: update_info_keys.h). The
// client only reads the tree; every read goes to the registry again (no
// cache).
//
// Key names are compared ignoring case everywhere. An ID subkey whose name is
// not a hexadecimal number (see ReadUpdateIds) is skipped.

#include <cstdint>
#include <functional>
#include <string>

#include "core/client/updates/update_info_keys.h"

namespace core {

// True for the client's own key "vornaclient" in any letter case.
bool IsClientKeyName(const std::wstring& keyName);

// Appends every product key except "nvou01". When the root cannot be
// enumerated to its end, nothing is appended.
void ReadUpdateInfoKeys(CUpdateInfoKeyArray& keys);

// The key of that name; an empty or null name gives an empty record without
// reading the registry. Missing parts read as empty.
CUpdateInfoKey ReadUpdateInfoKey(const wchar_t* keyName);

// Whether a product key counts without an "ID" subkey that can be enumerated.
enum class IdSubkey {
  kOptional,  // it does, with no IDs
  // It does not: the web downloader asks the update server only about
  // products whose key has its "ID" subkey.
  kRequired,
};

// Appends every product key except "nvou01" whose name wanted accepts, with
// its caption and IDs (skipped as ReadUpdateIds skips them); with kRequired,
// only keys whose "ID" subkey can be enumerated. When the root cannot be
// enumerated to its end, nothing is appended.
void ReadInstalledUpdateInfoKeys(IdSubkey idSubkey,
                                 const std::function<bool(const std::wstring&)>& wanted,
                                 CUpdateInfoKeyArray& keys);

// Appends the IDs under keyName\ID. A subkey name counts as an ID only when
// it consists of hexadecimal digits alone, with at most 16 digits after any
// leading zeros; anything else (a "0x" prefix, a sign, white space or other
// characters before or after the digits, an empty name) is skipped.
void ReadUpdateIds(const wchar_t* keyName, CUpdateIDArray& ids);

// True when at least one product key exists.
bool HasUpdateInfoKeys();

// The updater's form: whether the product's key (ReadUpdateInfoKeys) records
// id among its IDs. A key without IDs records nothing, so everything is
// pending for it; an unknown or null keyName has no product key.
UpdateIdState FindUpdateId(const wchar_t* keyName, std::uint64_t id);

// FindUpdateId says kNotRecorded.
bool IsUpdatePending(const wchar_t* keyName, std::uint64_t id);

// FindUpdateId says kRecorded.
bool IsUpdateApplied(const wchar_t* keyName, std::uint64_t id);

// The folder downloader's form, straight from the registry: kRecorded when
// one of the names under the product's "ID" subkey equals id written as 16
// lower-case, zero-padded hexadecimal digits (ignoring case), kNotRecorded
// when none does. kNoProductKey for a null, empty or "nvou01" keyName, for a
// path of 260 characters or more and when there is no "ID" subkey. Every
// name looked at goes to the step log (step 8); an enumeration error adds
// "Error Result = <code>".
UpdateIdState FindUpdateIdInRegistry(const wchar_t* keyName, std::uint64_t id);

// FindUpdateIdInRegistry says kNotRecorded.
bool IsUpdatePendingInRegistry(const wchar_t* keyName, std::uint64_t id);

}  // namespace core
