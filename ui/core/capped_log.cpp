#include "ui/core/capped_log.h"

#include <cstdio>

#include "platform/file_system.h"

namespace {

// From the first line start in text on ("" when none follows), when text starts inside a line.
std::string FromLineStart(const std::string& text) {
  const size_t lineEnd = text.find('\n');
  return lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);
}

bool Append(const std::string& path, const std::string& bytes) {
  FILE* file = platform::OpenFile(path, "ab");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}

// The last count bytes of the file and the byte before them (so that a cut right after a line end
// is seen as one); "" when it cannot be read.
std::string ReadTail(const std::string& path, uint64_t size, uint64_t count) {
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) return {};
  const uint64_t start = size > count ? size - count - 1 : 0;
  std::string tail;
  if (std::fseek(file, static_cast<long>(start), SEEK_SET) == 0) {
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) tail.append(buffer, n);
  }
  std::fclose(file);
  return start == 0 ? tail : FromLineStart(tail);
}

}  // namespace

bool AppendToCappedLog(const std::string& path, const std::string& bytes, uint64_t cap) {
  if (bytes.empty()) return true;
  const platform::FileStatus status = platform::StatFile(path);
  if (status.isDirectory) return false;
  const uint64_t size = status.exists ? status.size : 0;
  if (size + bytes.size() <= cap) return Append(path, bytes);
  const uint64_t keep = cap / 2;
  if (bytes.size() > keep) {
    // The new text alone fills what is kept: its newest part, from a line start.
    return platform::WriteFileAtomic(path, FromLineStart(bytes.substr(bytes.size() - keep - 1)));
  }
  return platform::WriteFileAtomic(path, ReadTail(path, size, keep - bytes.size()) + bytes);
}
