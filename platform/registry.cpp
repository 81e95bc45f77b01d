/*
 * Keeps settings in a text file that is parsed afresh on each call, with no copy held in memory
 * between calls. Setting and deleting both go through Update, which changes one line under the
 * lock and writes the whole text back, so comments, blanks and the order of lines survive. Reading
 * takes no lock and relies on the file being replaced as a whole.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/file_system.h"

namespace platform {
namespace {

struct Line {
  std::string section;  // section the line belongs to
  std::string name;     // empty for headers, blanks and comments
  std::string text;     // the line as written
};

std::vector<Line> Parse(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw, section;
  while (std::getline(in, raw)) {
    // Files with CRLF line ends are read too; the next update writes them back with plain line
    // feeds.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line{section, {}, raw};
    if (raw.size() >= 2 && raw.front() == '[' && raw.back() == ']') {
      section = raw.substr(1, raw.size() - 2);
      // A header counts as part of the section it opens, so a section without entries is still
      // found by Update.
      line.section = section;
    } else if (size_t eq = raw.find('='); eq != std::string::npos && raw[0] != ';' && raw[0] != '#') {
      // The first "=" ends the name and nothing is trimmed: "a=b=c" is named "a" with the value
      // "b=c".
      line.name = raw.substr(0, eq);
    }
    lines.push_back(line);
  }
  return lines;
}

// Holds an exclusive flock on a lock file beside the key file while it is read-modified-written.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    // Closing the descriptor releases the flock; the lock file stays on disk.
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

// A null value deletes the entry. Deleting an absent one still rewrites the file, and the result
// is that of the write.
bool Update(const std::string& section, const std::string& name, const std::string* value) {
  std::string dir = XdgConfigHome() + "/vorn";
  if (!MakeDirs(dir)) return false;
  std::string path = RegistryFilePath();
  // Held from before the read until after the write; otherwise two writers could start from the
  // same text and one change would be lost.
  FileLock lock(path);
  std::string text;
  ReadWholeFile(path, text);
  std::vector<Line> lines = Parse(text);
  bool done = false;
  std::vector<Line> out;
  for (auto& l : lines) {
    if (!done && l.section == section && l.name == name) {
      done = true;
      if (value) out.push_back({section, name, name + "=" + *value});
      continue;
    }
    out.push_back(l);
  }
  if (!done && value) {
    // Append to the section, or add the section at the end.
    size_t insertAt = out.size();
    bool found = false;
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i].section == section) {
        found = true;
        // Ends up just past the section's last line: for "[a]", "x=1", "[b]" and section a it is
        // 2, so the new entry lands before "[b]".
        insertAt = i + 1;
      }
    Line entry{section, name, name + "=" + *value};
    if (found) {
      out.insert(out.begin() + static_cast<long>(insertAt), entry);
    } else {
      out.push_back({section, {}, "[" + section + "]"});
      out.push_back(entry);
    }
  }
  std::string result;
  for (const auto& l : out) result += l.text + "\n";
  return WriteFileAtomic(path, result, 0600);
}

}  // namespace

std::string XdgConfigHome() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config";
  return ".config";
}

std::string RegistryFilePath() { return XdgConfigHome() + "/vorn/registry.ini"; }

bool GetRegistryValue(const std::string& section, const std::string& name, std::string& value) {
  std::string text;
  if (!ReadWholeFile(RegistryFilePath(), text)) return false;
  for (const auto& l : Parse(text)) {
    if (l.section == section && l.name == name) {
      value = l.text.substr(name.size() + 1);
      return true;
    }
  }
  return false;
}

bool SetRegistryValue(const std::string& section, const std::string& name, const std::string& value) {
  // A line break would split the entry in two, and an "=" in the name would move the start of the
  // value.
  if (name.empty() || name.find_first_of("=\r\n") != std::string::npos ||
      value.find_first_of("\r\n") != std::string::npos || section.find_first_of("[]\r\n") != std::string::npos)
    return false;
  return Update(section, name, &value);
}

bool DeleteRegistryValue(const std::string& section, const std::string& name) { return Update(section, name, nullptr); }

}  // namespace platform
