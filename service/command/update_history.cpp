/*
 * Keeps its memory in small text files rather than in fields: a question about the last try reads
 * the record anew, so the answer survives a restart. Record writes a try as two lines, the version
 * and an outcome word; LastTry turns them back into a Try, and MayTry decides from that. The
 * record of a closed program is used up by reading it.
 */
#include "service/command/update_history.h"

#include <iterator>
#include <utility>

#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace {

// Indexed by the value of Outcome both when writing and when reading, so the order must follow the
// enum: kReported is 2 and gives "reported".
constexpr const char* kOutcomeWords[] = {"refused", "handed-over", "reported", "installed", "postponed"};

// The first line of a small record file, without its line end; "" when it cannot be read.
std::string FirstLine(const std::string& gbkPath, std::string* second = nullptr) {
  std::string bytes;
  if (!platform::ReadWholeFile(gbkPath, bytes)) return {};
  const size_t end = bytes.find('\n');
  // For "V\nrefused\n" end is 1 and the second line starts at 2. When its own line end is missing,
  // the length exceeds the text and substr takes the rest.
  if (second != nullptr && end != std::string::npos) {
    *second = bytes.substr(end + 1, bytes.find('\n', end + 1) - end - 1);
  }
  return bytes.substr(0, end);
}

// A GBK path for an on-disk one; "" when it does not convert.
std::string GbkOf(const std::string& native) {
  std::string gbk;
  return platform::Utf8ToGbk(native, gbk) ? gbk : std::string();
}

}  // namespace

UpdateHistory::UpdateHistory(std::string homeGbk, std::string programFilesNative)
    : home_(std::move(homeGbk)), programFiles_(std::move(programFilesNative)) {}

std::string UpdateHistory::Installed() const { return InstalledVersionIn(programFiles_); }

std::optional<UpdateHistory::Try> UpdateHistory::LastTry() const {
  std::string word;
  const std::string version = FirstLine(TriedPath(), &word);
  if (!IsVersionText(version)) return std::nullopt;
  for (size_t i = 0; i < std::size(kOutcomeWords); ++i) {
    if (word == kOutcomeWords[i]) return Try{version, static_cast<Outcome>(i)};
  }
  return std::nullopt;
}

bool UpdateHistory::Record(const std::string& version, Outcome outcome) {
  platform::MakeDirs(platform::JoinPath(home_, "Update"));
  return platform::WriteFileAtomic(TriedPath(), version + "\n" + kOutcomeWords[static_cast<size_t>(outcome)] + "\n");
}

// A missing or damaged record reads as no try and so permits one.
bool UpdateHistory::MayTry(const std::string& version) const {
  const std::optional<Try> last = LastTry();
  return !last || last->version != version || last->outcome == Outcome::kPostponed;
}

bool UpdateHistory::RecordClosedProgram(const std::string& executableNative) {
  platform::MakeDirs(platform::JoinPath(home_, "Update"));
  return platform::WriteFileAtomic(ClosedProgramPath(), executableNative + "\n");
}

std::optional<std::string> UpdateHistory::TakeClosedProgram() {
  if (!platform::FileExists(ClosedProgramPath())) return std::nullopt;
  const std::string program = FirstLine(ClosedProgramPath());
  // Removed before the content is looked at, so a program that fails to start is not taken up
  // again every round.
  platform::RemoveFile(ClosedProgramPath());
  if (program.empty()) return std::nullopt;
  return program;
}

bool UpdateHistory::StageInstalled(const std::string& stagingNative, const std::string& version) {
  const std::string folder = GbkOf(stagingNative);
  return !folder.empty() && platform::WriteFileAtomic(platform::JoinPath(folder, kInstalledFile), version + "\n");
}

std::string UpdateHistory::TriedPath() const { return platform::JoinPath(home_, "Update/tried-version"); }

std::string UpdateHistory::ClosedProgramPath() const { return platform::JoinPath(home_, "Update/restart-program"); }
