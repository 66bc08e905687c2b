// libFuzzer target: any bytes as the stored proxy credentials' value
// "Data10", through everything of their reading that is not the system's
// decryption: the selector and the chunks of the cipher text, then the plain
// text's document, its scrambled elements and the values in wide text.
// Natively there is no CryptoAPI, so the bytes after the selector stand for
// the decrypted plain text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/strings/ansi_text.h"
#include "core/client/proxy/stored_proxy_value.h"
#include "core/client/proxy/text_scramble.h"
#include "tests/fuzz/fuzz_support.h"

using namespace core;

namespace {

void CheckChunks(SettingsCipher cipher, std::size_t cipherBytes) {
  const std::vector<SettingsChunk> chunks = PlanSettingsChunks(cipher, cipherBytes);
  FUZZ_CHECK(chunks.empty() == (cipherBytes == 0));
  std::size_t offset = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    FUZZ_CHECK(chunks[i].offset == offset);
    FUZZ_CHECK(chunks[i].length > 0 && chunks[i].length <= SettingsChunkSize(cipher));
    FUZZ_CHECK(chunks[i].final == (i + 1 == chunks.size()));
    offset += chunks[i].length;
  }
  FUZZ_CHECK(offset == cipherBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  StoredProxyValue value;
  if (!SplitStoredProxyValue(stored, value)) {
    FUZZ_CHECK(size < kSettingsSelectorBytes);
    return 0;
  }
  FUZZ_CHECK(ComposeStoredProxyValue(value.selector, value.cipherText) == stored);
  CheckChunks(CipherOfSelector(value.selector), value.cipherText.size());

  const std::string plainText(value.cipherText);
  std::string userName;
  std::string password;
  if (!ParseProxyCredentialsText(plainText, userName, password)) return 0;
  // Base64 gives at most 3 bytes for every 4 characters.
  FUZZ_CHECK((userName.size() + password.size()) / 3 * 4 <= plainText.size());
  AnsiToWide(userName);
  AnsiToWide(password);

  // What the writing tool stores for these values reads back as them.
  std::string userAgain = "x";
  std::string passwordAgain = "x";
  FUZZ_CHECK(ParseProxyCredentialsText(ComposeProxyCredentialsText(userName, password), userAgain,
                                       passwordAgain));
  FUZZ_CHECK(userAgain == userName);
  FUZZ_CHECK(passwordAgain == password);
  FUZZ_CHECK(UnscrambleText(ScrambleText(plainText)) == plainText);
  return 0;
}
