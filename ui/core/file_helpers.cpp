/*
 * Reads, writes, appends to and deletes small files through the platform layer. Text is read
 * through ReadText, which turns CR LF into LF, and is written with LF turned back into CR LF;
 * ReadFileFrom returns raw bytes, and ReadFileTail converts what it gets from there. No state is
 * kept between calls, and a file opened here is closed again before the function returns.
 */
#include "ui/core/file_helpers.h"

#include <cstdio>
#include <vector>

#include "common/line_ends.h"
#include "platform/file_system.h"

namespace {

constexpr uint64_t kTailBytes = 51200;
constexpr size_t kTailPiece = 1022;

// The file's text with CR LF read as LF. False when it cannot be read.
bool ReadText(const std::string& path, std::string& text) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  text = CrLfToLf(bytes);
  return true;
}

}  // namespace

std::string ReadFileToString(const std::string& path) {
  std::string text;
  if (!ReadText(path, text)) return {};
  // Without a zero byte find gives npos, and substr then takes the whole text.
  return text.substr(0, text.find('\0'));
}

bool WriteStringToFile(const std::string& path, const std::string& text) {
  // The write stands first so that an empty text still replaces the file, although the result is
  // then false.
  return platform::WriteFileAtomic(path, LfToCrLf(text)) && !text.empty();
}

bool AppendStringToFile(const std::string& path, const std::string& text) {
  FILE* file = platform::OpenFile(path, "ab");
  if (!file) return false;
  const std::string bytes = LfToCrLf(text);
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  // fclose writes out what is still buffered, so a full disk may show only here and not in the
  // count from fwrite.
  const bool closed = std::fclose(file) == 0;
  return written > 0 && closed;
}

bool FileExists(const std::string& path) { return !path.empty() && platform::StatFile(path).exists; }

std::string ReadTextFile(const std::string& path) {
  std::string text;
  if (!ReadText(path, text) || text.empty()) return {};
  // Completes an unfinished last line: "a\nb" on reading comes back as "a\r\nb\r\n".
  if (text.back() != '\n') text += '\n';
  return LfToCrLf(text);
}

std::string ReadFileFrom(const std::string& path, uint64_t start) {
  FILE* file = platform::OpenFile(path, "rb");
  if (!file) return {};
  std::string bytes;
  // Seeking past the end succeeds; the first read then gives nothing and the result is empty.
  if (std::fseek(file, static_cast<long>(start), SEEK_SET) == 0) {
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  }
  std::fclose(file);
  return bytes;
}

std::string ReadFileTail(const std::string& path, bool addLineEnds) {
  const platform::FileStatus status = platform::StatFile(path);
  if (!status.exists) return {};
  // The sizes are unsigned, so the subtraction is made only for larger files: 60,000 bytes are
  // read from offset 8,800, which may lie inside a line.
  const std::string text = CrLfToLf(ReadFileFrom(path, status.size > kTailBytes ? status.size - kTailBytes : 0));
  std::string tail;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    // A line of 2,500 characters, its line feed included, comes out as pieces of 1,022, 1,022 and
    // 456.
    if (end - from > kTailPiece) end = from + kTailPiece;
    // A line that ends in CR CR LF on disk (a record holding CR LF written as text) ends once.
    const bool crBeforeEnd = end - from >= 2 && text[end - 1] == '\n' && text[end - 2] == '\r';
    // The conversion above has left CR LF of such an ending; both are cut off here and one LF is
    // put back.
    tail.append(text, from, end - from - (crBeforeEnd ? 2 : 0));
    if (crBeforeEnd) tail += '\n';
    if (addLineEnds) tail += "\r\n";
    from = end;
  }
  return tail;
}

std::string ReadTextFileLines(const std::string& path) {
  std::string text;
  if (!ReadText(path, text)) return {};
  // Takes off one line feed only, so blank lines at the end stay: "a\n\n" gives "a\n".
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool DeleteFilesInDir(const std::string& folder) {
  std::vector<platform::DirListEntry> entries;
  if (!platform::ListDir(folder, entries)) return false;
  for (const auto& entry : entries) {
    if (!entry.isDirectory) platform::RemoveFile(platform::JoinPath(folder, entry.name));
  }
  return true;
}
