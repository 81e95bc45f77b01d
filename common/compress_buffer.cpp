#include "common/compress_buffer.h"

#include <limits>

#include <zlib.h>

#include "common/log.h"

std::optional<std::string> CompressBuffer(const void* data, size_t length) {
  if (data == nullptr && length > 0) {
    LogLine("compress error ");
    return std::nullopt;
  }
  uLongf outLength = compressBound(length);
  std::string out(outLength, '\0');
  const Bytef* source = data ? static_cast<const Bytef*>(data) : reinterpret_cast<const Bytef*>("");
  if (compress(reinterpret_cast<Bytef*>(out.data()), &outLength, source, length) != Z_OK) {
    LogLine("compress error ");
    return std::nullopt;
  }
  out.resize(outLength);
  return out;
}

std::optional<std::string> UncompressBuffer(const void* data, size_t length) {
  constexpr size_t kMaxExpansion = 15;
  // zlib stops at the end of the bounded output and reports an error, so data that expands
  // further than the room is refused without being written past it.
  if (data == nullptr || length == 0 || length > std::numeric_limits<uLong>::max() / kMaxExpansion) {
    LogCountedLine("uncompress error ");
    return std::nullopt;
  }
  uLongf outLength = length * kMaxExpansion;
  std::string out(outLength, '\0');
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength, static_cast<const Bytef*>(data), length) != Z_OK) {
    LogCountedLine("uncompress error ");
    return std::nullopt;
  }
  out.resize(outLength);
  return out;
}
