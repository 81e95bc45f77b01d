#include "ui/core/program_file_path.h"

#include <vector>

#include "platform/file_system.h"

namespace {

// The program's own spellings of the names that its texts write in more than one case.
const char* const kOwnSpellings[] = {"Doc", "configInfo8.vrx", "vorn-svr.vrx"};

// ASCII letters lowered; the two bytes of a GBK character are kept as they are (a trail byte may
// be an ASCII letter).
std::string FoldCase(const std::string& name) {
  std::string folded;
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x81 && i + 1 < name.size()) {
      folded += name[i];
      folded += name[++i];
    } else {
      folded += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + ('a' - 'A')) : name[i];
    }
  }
  return folded;
}

std::string OwnSpelling(const std::string& part) {
  const std::string folded = FoldCase(part);
  for (const char* own : kOwnSpellings) {
    if (FoldCase(own) == folded) return own;
  }
  return part;
}

// The name in folder to use for part.
std::string ResolvePart(const std::string& folder, const std::string& part) {
  const std::string own = OwnSpelling(part);
  std::vector<platform::DirListEntry> entries;
  if (!platform::ListDir(folder, entries)) return own;
  const std::string folded = FoldCase(part);
  const std::string* chosen = nullptr;
  for (const platform::DirListEntry& entry : entries) {
    if (FoldCase(entry.name) != folded) continue;
    if (entry.name == own) return own;
    if (chosen == nullptr || entry.name < *chosen) chosen = &entry.name;
  }
  return chosen ? *chosen : own;
}

}  // namespace

std::string ResolveProgramFile(const std::string& programDir, const std::string& relative) {
  // "/" is never the trail byte of a GBK character, so the slashed form splits safely.
  const std::string slashed = platform::GbkToSlashes(relative);
  std::string path = programDir;
  size_t start = 0;
  while (start <= slashed.size()) {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    if (end > start) path = platform::JoinPath(path, ResolvePart(path, slashed.substr(start, end - start)));
    start = end + 1;
  }
  return path;
}

std::string ResolveShippedFile(const std::string& programDir, const std::string& installDir,
                               const std::string& relative) {
  const std::string own = ResolveProgramFile(programDir, relative);
  return platform::FileExists(own) ? own : ResolveProgramFile(installDir, relative);
}
