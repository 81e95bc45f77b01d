/*
 * Formats log text and hands it to one writer, which picks the installed sink or a console stream.
 * The sink, counter and file bound live in one shared state, reached under its mutex, so a write
 * cannot overlap a change of any of them. Counted lines are cut to length and offered to the
 * counter first; other lines go straight to the writer.
 */
#include "common/log.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "common/log_file_bound.h"
#include "common/log_quote.h"
#include "common/repeated_lines.h"

namespace {

constexpr size_t kMaxLineText = 1023;  // characters of a line before its line end

struct LogState {
  std::mutex mutex;
  LogSink sink;
  RepeatedLines* counter = nullptr;     // of the counted lines; none: each is written
  std::unique_ptr<LogFileBound> bound;  // of the console's file; none: it grows as it is written
};

LogState& State() {
  static LogState state;
  return state;
}

// Writes through the sink, or to the console (whose file's bound then counts the bytes).
// State lock held.
void WriteLocked(LogState& state, LogChannel channel, std::string_view bytes) {
  if (state.sink) {
    state.sink(channel, bytes);
    return;
  }
  FILE* stream = channel == LogChannel::Err ? stderr : stdout;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  // Flushed before the bound counts the bytes: it may put a new file on the descriptor, and bytes
  // still buffered would land there.
  std::fflush(stream);
  if (state.bound) state.bound->Wrote(fileno(stream), bytes.size());
}

// A counted line: written, or counted while the counter has one of its shape this minute.
void WriteCounted(std::string_view line) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.counter == nullptr) {
    WriteLocked(state, LogChannel::Out, line);
    return;
  }
  std::string counts;
  const bool write = state.counter->Admit(line, counts);
  // Counts go out ahead of the line and under the same lock, so no other thread's write comes
  // between.
  if (!counts.empty()) WriteLocked(state, LogChannel::Out, counts);
  if (write) WriteLocked(state, LogChannel::Out, line);
}

// Formats into a stack buffer, and again at the exact size when that is too small: 511 characters
// fit, 512 leave no room for the terminating null. A formatting error gives an empty text.
std::string VFormat(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // The first pass uses up the copy, so args is still unread for the second.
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

// The text cut to the length of a line, never inside a double-byte character.
std::string_view LineText(std::string_view text) { return text.substr(0, GbkCutLength(text, kMaxLineText)); }

}  // namespace

LogSink SetLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Moved out under the lock, so no write is still running in the old sink when the caller gets
  // it.
  LogSink previous = std::move(state.sink);
  state.sink = std::move(sink);
  return previous;
}

void LogWrite(std::string_view bytes, LogChannel channel) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  WriteLocked(state, channel, bytes);
}

void LogPrintf(const char* format, ...) {
  char buffer[1024 + 3];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, 1024, format, args);
  va_end(args);
  if (n < 0) n = 0;
  // For a cut text n is the full length, say 2000, so it is brought down to the 1023 characters
  // stored. The space then overwrites the terminating null, which a write by length does not need.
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
  // Read once, on the first call; later changes of the variable have no effect.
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

// One more than a line's text, so a line of 1023 characters keeps its line feed.
void LogCountedWrite(std::string_view bytes) { WriteCounted(bytes.substr(0, GbkCutLength(bytes, kMaxLineText + 1))); }

void LogCountedLine(const std::string& text) {
  std::string line(LineText(text));
  line.push_back('\n');
  WriteCounted(line);
}

void LogCountedPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The cut view points into VFormat's temporary, which lives until the end of this statement;
  // line has its own copy by then.
  std::string line(LineText(VFormat(format, args)));
  va_end(args);
  line.append(" \r\n");
  WriteCounted(line);
}

bool InstallLineCounter(RepeatedLines& counter) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.counter != nullptr) return false;
  state.counter = &counter;
  return true;
}

void RemoveLineCounter(RepeatedLines& counter) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.counter != &counter) return;
  std::string counts;
  // True also takes the counts of minutes not yet over, which no later call could write.
  counter.TakeCounts(true, counts);
  state.counter = nullptr;
  if (!counts.empty()) WriteLocked(state, LogChannel::Out, counts);
}

void WriteLineCounts() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.counter == nullptr) return;
  std::string counts;
  state.counter->TakeCounts(false, counts);
  if (!counts.empty()) WriteLocked(state, LogChannel::Out, counts);
}

bool BoundLogFile(const std::string& path, uint64_t maxBytes) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Empties the stdio buffers first, because the constructor measures the file and may move it
  // aside at once.
  std::fflush(stdout);
  std::fflush(stderr);
  state.bound = std::make_unique<LogFileBound>(path, maxBytes);
  // The earlier bound is already gone here, so a failed call leaves none in place.
  if (!state.bound->Holds()) state.bound.reset();
  return state.bound != nullptr;
}

void UnboundLogFile() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.bound.reset();
}
