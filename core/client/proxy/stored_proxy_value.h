#pragma once
// The layout of the stored proxy credentials' value "Data10": a 32-bit
// little-endian cipher selector, then the cipher text, which is decrypted in
// chunks of a whole number of cipher blocks, the chunk that ends the data
// as the final one. Pure byte work; core/client/proxy/proxy_credentials_win.h
// reads the value and decrypts the chunks, core/client/proxy/text_scramble.h
// reads the plain text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class SettingsCipher { kTripleDes, kAes256 };

// The cipher that the selector at the start of the stored data names.
inline SettingsCipher CipherOfSelector(std::uint32_t selector) {
  return selector != 0 ? SettingsCipher::kAes256 : SettingsCipher::kTripleDes;
}

inline constexpr std::size_t kSettingsSelectorBytes = 4;

struct StoredProxyValue {
  std::uint32_t selector = 0;
  std::string_view cipherText;  // the rest of the data, after the selector
};

// The selector and the cipher text of the data. False when the data is
// shorter than the selector.
bool SplitStoredProxyValue(std::string_view data, StoredProxyValue& value);

// The data of a selector and a cipher text.
std::string ComposeStoredProxyValue(std::uint32_t selector, std::string_view cipherText);

// Bytes decrypted per call: a multiple of the cipher's block size.
std::size_t SettingsChunkSize(SettingsCipher cipher);

struct SettingsChunk {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool final = false;
};

// The chunks, in order, in which a cipher text of that many bytes is
// decrypted: full chunks of SettingsChunkSize and the rest; the one that
// ends the data is the final one, also when it is a full chunk (the
// provider takes the padding off the final call's own bytes and refuses an
// empty final call). None for an empty cipher text.
std::vector<SettingsChunk> PlanSettingsChunks(SettingsCipher cipher, std::size_t cipherBytes);

}  // namespace core
