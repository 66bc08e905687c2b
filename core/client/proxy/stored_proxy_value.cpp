#include "core/client/proxy/stored_proxy_value.h"

namespace core {

bool SplitStoredProxyValue(std::string_view data, StoredProxyValue& value) {
  if (data.size() < kSettingsSelectorBytes) return false;
  std::uint32_t selector = 0;
  for (std::size_t i = 0; i < kSettingsSelectorBytes; ++i) {
    selector |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  }
  value.selector = selector;
  value.cipherText = data.substr(kSettingsSelectorBytes);
  return true;
}

std::string ComposeStoredProxyValue(std::uint32_t selector, std::string_view cipherText) {
  std::string data;
  data.reserve(kSettingsSelectorBytes + cipherText.size());
  for (std::size_t i = 0; i < kSettingsSelectorBytes; ++i) {
    data += static_cast<char>((selector >> (8 * i)) & 0xFF);
  }
  return data.append(cipherText);
}

std::size_t SettingsChunkSize(SettingsCipher cipher) {
  return cipher == SettingsCipher::kAes256 ? 1008 : 1024;
}

std::vector<SettingsChunk> PlanSettingsChunks(SettingsCipher cipher, std::size_t cipherBytes) {
  const std::size_t chunkSize = SettingsChunkSize(cipher);
  std::vector<SettingsChunk> chunks;
  chunks.reserve((cipherBytes + chunkSize - 1) / chunkSize);
  for (std::size_t offset = 0; offset < cipherBytes; offset += chunkSize) {
    SettingsChunk chunk;
    chunk.offset = offset;
    chunk.length = cipherBytes - offset < chunkSize ? cipherBytes - offset : chunkSize;
    chunk.final = offset + chunk.length == cipherBytes;
    chunks.push_back(chunk);
  }
  return chunks;
}

}  // namespace core
