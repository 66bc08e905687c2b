#include "core/client/pipes/pipe_messages.h"

namespace core {

namespace {

void PutLittleEndian(std::uint8_t* place, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) place[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* place, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(place[i]) << (8 * i);
  return value;
}

constexpr std::size_t kKindOffset = 0;
constexpr std::size_t kUpdateIdOffset = 8;
constexpr std::size_t kStatusOffset = 16;

}  // namespace

std::array<std::uint8_t, kUpdaterCommandBytes> EncodeUpdaterCommand(std::uint32_t command) {
  std::array<std::uint8_t, kUpdaterCommandBytes> bytes = {};
  PutLittleEndian(bytes.data(), command, 4);
  return bytes;
}

std::uint32_t DecodeUpdaterCommand(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size != kUpdaterCommandBytes) return 0;
  return static_cast<std::uint32_t>(GetLittleEndian(bytes, 4));
}

std::array<std::uint8_t, kUpdaterReportBytes> EncodeUpdaterReport(const UpdaterReport& report) {
  std::array<std::uint8_t, kUpdaterReportBytes> bytes = {};
  PutLittleEndian(bytes.data() + kKindOffset, report.kind, 4);
  PutLittleEndian(bytes.data() + kUpdateIdOffset, report.updateId, 8);
  PutLittleEndian(bytes.data() + kStatusOffset, report.status, 4);
  return bytes;
}

bool DecodeUpdaterReport(const std::uint8_t* bytes, std::size_t size, UpdaterReport& report) {
  if (bytes == nullptr || size != kUpdaterReportBytes) return false;
  report.kind = static_cast<std::uint32_t>(GetLittleEndian(bytes + kKindOffset, 4));
  report.updateId = GetLittleEndian(bytes + kUpdateIdOffset, 8);
  report.status = static_cast<std::uint32_t>(GetLittleEndian(bytes + kStatusOffset, 4));
  return true;
}

}  // namespace core
