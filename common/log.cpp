#include "common/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

// Writes one whole line with a single call under the lock, so lines of threads never interleave.
void WriteLine(const char* bytes, size_t length) {
  std::lock_guard<std::mutex> lock(OutputMutex());
  std::fwrite(bytes, 1, length, stdout);
  std::fflush(stdout);
}

}  // namespace

void LogPrintf(const char* format, ...) {
  char buffer[1024 + 3];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, 1024, format, args);
  va_end(args);
  if (n < 0) n = 0;
  size_t length = n > 1023 ? 1023 : static_cast<size_t>(n);
  buffer[length++] = ' ';
  buffer[length++] = '\r';
  buffer[length++] = '\n';
  WriteLine(buffer, length);
}

void LogLine(const std::string& text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  WriteLine(line.data(), line.size());
}
