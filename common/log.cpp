
#include "common/log.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct LogState {
  std::mutex mutex;
  LogSink sink;
};

LogState& State() {
  static LogState state;
  return state;
}

void ConsoleWrite(LogChannel channel, std::string_view bytes) {
  FILE* stream = channel == LogChannel::Err ? stderr : stdout;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

std::string VFormat(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  LogSink previous = std::move(state.sink);
  state.sink = std::move(sink);
  return previous;
}

void LogWrite(std::string_view bytes, LogChannel channel) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.sink) {
    state.sink(channel, bytes);
  } else {
    ConsoleWrite(channel, bytes);
  }
}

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
  LogWrite(std::string_view(buffer, length));
}

void LogLine(const std::string& text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  LogWrite(line);
}

void LogFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  LogWrite(text);
}

void LogErrorFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  LogWrite(text, LogChannel::Err);
}

bool LogDebugEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("VORN_DEBUG");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

void LogDebug(const char* format, ...) {
  if (!LogDebugEnabled()) return;
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  LogWrite(text);
}
