/*
 * Runs the update rounds on a thread of its own: it settles what the last hand-over left behind,
 * fetches the data files, then asks for a version, its file list and the files themselves. The
 * steps pass their results on through newVersion_, newVersionText_ and files_, so they must run in
 * that order, and a false from one ends the round. Each holds the work lock while it runs and the
 * state lock just to read or replace the text and the list. Refusals and postponements meet in
 * Drop, which clears the flag and the list, records the outcome and tells the desktop program.
 */
#include "service/command/updater.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <system_error>

#include "common/command_words.h"
#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/http_get.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/program_dir.h"
#include "platform/thread_name.h"
#include "service/command/update_check.h"
#include "service/foundation/config_store.h"
#include "service/messages/length_frame.h"

using namespace svcxml;

namespace {

constexpr uint16_t kDefaultVersionServerPort = 30603;

}  // namespace

UpdaterPaths UpdaterPaths::ForService() {
  UpdaterPaths paths;
  paths.home = GetProgramDir();
  paths.serviceProgram = platform::ExecutablePath();
  // Keeps the last slash: "/a/b/prog" gives "/a/b/". The other paths are built by appending to it.
  paths.programFiles = paths.serviceProgram.substr(0, paths.serviceProgram.rfind('/') + 1);
  paths.installer = paths.programFiles + "vorn-update";
  paths.unpacker = "/bin/tar";
  return paths;
}

// history_ is built from paths_, not from the parameter, which has been moved from by then; paths_
// must therefore stay declared before history_.
Updater::Updater(ConfigStore& config, UiSink& ui, DesktopProgram& desktop, platform::Clock& clock, UpdaterPaths paths,
                 std::function<void()> endService)
    : config_(config),
      ui_(ui),
      desktop_(desktop),
      clock_(clock),
      paths_(std::move(paths)),
      endService_(std::move(endService)),
      history_(paths_.home, paths_.programFiles) {}

Updater::~Updater() { Stop(); }

bool Updater::Start() {
  if (thread_.joinable()) return running_.load();
  // Set before the thread exists, because Run tests it first and would otherwise end at once.
  running_ = true;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    LogPrintf("Updater: its thread did not start: %s", e.what());
    running_ = false;
  }
  return running_.load();
}

// The flags are cleared before Wake, so that a wait that is woken finds them false; join comes
// last. The update thread must not call this, since a thread cannot join itself.
void Updater::Stop() {
  running_ = false;
  open_ = false;
  clock_.Wake();
  if (thread_.joinable()) thread_.join();
}

void Updater::Run() {
  platform::NameThisThread("updater");
  while (running_.load()) {
    UpdateRound();
    if (!clock_.SleepUntilWoken(kRoundPeriodMs, running_)) break;
  }
}

// The leftovers of the last hand-over come first: the history holds a single try, and a refusal or
// hand-over later in the round would overwrite the one still to be reported.
void Updater::UpdateRound() {
  RestartClosedProgram();
  ReportLastHandOver();
  RefreshDataFiles();
  // Without the version server's key nothing could be verified: no version is looked for.
  if (!IsUsableUpdateKey(PublicKey())) {
    LogLine(GBK("没有版本服务器的公钥（VerSvrPubKey），不检查新版本"));
    return;
  }
  if (CheckVersion() && GetUpdateFiles() && DownUpdateFiles()) {
    announced_ = ui_.SendToUI(XmlMakeElement(answerfield::kCmd, cmdword::kNewVersion));
    Install();
  }
}

void Updater::RefreshDataFiles() {
  // A fresh program folder may lack the folders; the files are fetched all the same.
  platform::MakeDirs(platform::JoinPath(paths_.home, "History"));
  platform::MakeDirs(platform::JoinPath(paths_.home, "data"));
  const time_t now = clock_.WallSeconds();
  HttpGetToFile(config_.GetString("RankUrl"), platform::JoinPath(paths_.home, "History/rank_10000"), now);
  HttpGetToFile(config_.GetString("FilterUrl"), platform::JoinPath(paths_.home, "data/filter_fixs.en"), now);
  HttpGetToFile(config_.GetString("ForbidUrl"), platform::JoinPath(paths_.home, "data/forbidden.en"), now);
}

// A hand-over counts as successful when the installed version now equals the one tried. Either way
// the record leaves kHandedOver, so later rounds return early and the failure is reported once.
// The work lock keeps this from judging a hand-over that Install is still carrying out.
void Updater::ReportLastHandOver() {
  std::lock_guard<std::mutex> work(workLock_);
  const std::optional<UpdateHistory::Try> last = history_.LastTry();
  if (!last || last->outcome != UpdateHistory::Outcome::kHandedOver) return;
  if (InstalledVersion() == last->version) {
    history_.Record(last->version, UpdateHistory::Outcome::kInstalled);
    return;
  }
  const std::string reason = GBK("新版本没有装上，自动更新失败");
  LogLine(reason);
  ui_.SendToUI(XmlMakeElement(answerfield::kCmd, answerword::kUpdated) + XmlMakeElement(answerfield::kErr, reason));
  history_.Record(last->version, UpdateHistory::Outcome::kReported);
}

// Under the work lock because HandOver writes this record and takes it back itself when the
// installing program does not start.
void Updater::RestartClosedProgram() {
  std::lock_guard<std::mutex> work(workLock_);
  if (const std::optional<std::string> program = history_.TakeClosedProgram()) StartAgain(*program);
}

// The folder ends in a slash, so with "/a/b/" the program "/a/bc/prog" does not pass as one of its
// own. "/../" is refused because "/a/b/../c/prog" has the right beginning but lies elsewhere.
void Updater::StartAgain(const std::string& program) {
  // Only a program of the program files is started: the record names nothing else.
  const bool ours = program.rfind(paths_.programFiles, 0) == 0 && program.find("/../") == std::string::npos &&
                    ::access(program.c_str(), X_OK) == 0;
  if (!ours || !desktop_.Start(program)) LogPrintf("the desktop program %s was not started again", program.c_str());
}

// Never the "Version" setting: the configuration's version is no record of what is installed.
std::string Updater::InstalledVersion() { return history_.Installed(); }

const std::string& Updater::ProgramFilesInUseText() {
  return GBK("另一个程序文件夹的程序正在使用程序文件，等它结束后再自动更新");
}

bool Updater::CheckVersion() {
  std::lock_guard<std::mutex> work(workLock_);
  std::string answer;
  const std::string installed = InstalledVersion();
  if (!VersionProtocol::Exchange(VersionServerHost(), VersionServerPort(),
                                 VersionProtocol::Request("CheckVersion", installed), answer, clock_)) {
    // No answer leaves the flag and the text of an earlier check as they were.
    return false;
  }
  std::string version = VersionProtocol::NewVersionOf(answer);
  if (!version.empty()) {
    // Each rejection empties version, so all of them reach the state update below as "nothing
    // new". The form is checked first, since the comparison and the history need a real version;
    // an equal version is rejected like an older one.
    if (!IsVersionText(version)) {
      LogPrintf("the version server offers %s, which is no version; no update", QuoteForLog(version).c_str());
      version.clear();
    } else if (CompareVersions(version, installed) <= 0) {
      LogPrintf("the version server offers version %s, not newer than %s; no update", version.c_str(),
                installed.c_str());
      version.clear();
    } else if (!history_.MayTry(version)) {
      LogDebug("version %s was tried before; not again\n", version.c_str());
      version.clear();
    }
  }
  {
    std::lock_guard<std::mutex> state(stateLock_);
    newVersionText_ = version;
    newVersion_ = !version.empty();
  }
  if (!version.empty()) LogLine(GBK("Orvikvorn发现新版本！开始自动更新"));
  return true;
}

bool Updater::GetUpdateFiles() {
  if (!newVersion_.load()) return false;
  std::lock_guard<std::mutex> work(workLock_);
  // Read again, as the setting may have changed since the round began; the check and the
  // verification use this same copy.
  const std::string key = PublicKey();
  if (!IsUsableUpdateKey(key)) {
    Refuse(GBK("没有版本服务器的公钥，自动更新失败"));
    return false;
  }
  std::string answer;
  if (!VersionProtocol::Exchange(VersionServerHost(), VersionServerPort(),
                                 VersionProtocol::Request("GetUpdateFiles", InstalledVersion()), answer, clock_)) {
    // A failed exchange is no refusal: nothing is recorded, and the version can be tried at the
    // next round.
    return false;
  }
  std::vector<UpdateFile> files;
  // The list is verified against the version CheckVersion stored, so a list signed for a different
  // one is refused.
  const UpdateListCheck check = VersionProtocol::ReadFileList(answer, NewVersionText(), key, files);
  {
    std::lock_guard<std::mutex> state(stateLock_);
    files_ = files;
  }
  switch (check) {
    case UpdateListCheck::kVerified:
    // Counts as success with an empty list, at which DownUpdateFiles then stops without refusing
    // the version.
    case UpdateListCheck::kNoUpdate:
      return true;
    case UpdateListCheck::kBadSignature:
      Refuse(GBK("更新文件列表的签名不对，自动更新失败"));
      break;
    case UpdateListCheck::kUnsafeName:
      Refuse(GBK("更新文件名不合法，自动更新失败"));
      break;
    case UpdateListCheck::kMalformed:
      Refuse(GBK("更新文件列表有误，自动更新失败"));
      break;
  }
  return false;
}

bool Updater::DownUpdateFiles() {
  if (!newVersion_.load()) return false;
  std::lock_guard<std::mutex> work(workLock_);
  // A copy, so that the state lock is not held during the transfer.
  const std::vector<UpdateFile> files = UpdateFiles();
  if (files.empty()) return false;
  NetSocket socket(clock_);
  if (!VersionProtocol::Open(socket, VersionServerHost(), VersionServerPort(),
                             VersionProtocol::Request("DownUpdateFiles", InstalledVersion()))) {
    return false;
  }
  platform::MakeDirs(UpdateFolder());
  UpdateFileSplitter splitter(UpdateFolder(), files);
  // The loop does not tell why it ended, be it a closed connection, a read error or the splitter.
  // Finish, Failed and FilesMatch decide afterwards, the last by reading the files back from disk.
  for (;;) {
    std::unique_ptr<char[]> frame;
    const int length = ReadFrame(socket, frame);
    if (length <= 0 || !splitter.AddFrame(frame.get(), static_cast<size_t>(length))) break;
  }
  splitter.Finish();
  socket.Close();
  if (!splitter.Failed() && FilesMatch(files)) return true;
  // An incomplete or altered download is never kept for an installation.
  RemoveFiles(files);
  Refuse(GBK("更新文件不完整或已被改动，自动更新失败"));
  return false;
}

void Updater::AnnounceNewVersion() {
  if (newVersion_.load() && !announced_.load())
    announced_ = ui_.SendToUI(XmlMakeElement(answerfield::kCmd, cmdword::kNewVersion));
}

std::string Updater::NewVersionText() const {
  std::lock_guard<std::mutex> state(stateLock_);
  return newVersionText_;
}

std::vector<UpdateFile> Updater::UpdateFiles() const {
  std::lock_guard<std::mutex> state(stateLock_);
  return files_;
}

std::string Updater::VersionServerHost() { return config_.GetString("VerSvr"); }

uint16_t Updater::VersionServerPort() {
  const int32_t port = config_.GetInt("VerSvrPort");
  // The range is checked before the cast, which would turn 70000 into 4464; such a value, 0 or a
  // negative one gives the default port.
  return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultVersionServerPort;
}

std::string Updater::PublicKey() { return config_.GetString(kUpdateKeySetting); }

std::string Updater::UpdateFolder() const { return platform::JoinPath(paths_.home, "Update") + "/"; }

void Updater::Refuse(const std::string& reason) { Drop(reason, UpdateHistory::Outcome::kRefused); }

void Updater::Postpone(const std::string& reason) { Drop(reason, UpdateHistory::Outcome::kPostponed); }

// Callers hold the work lock but must not hold the state lock, which is taken here and is not
// recursive. Recording and notifying happen after it is released, so readers of the state do not
// wait for the disk or the desktop program.
void Updater::Drop(const std::string& reason, UpdateHistory::Outcome outcome) {
  // A refused version is not announced, installed or tried again; one put off waits for the next
  // round.
  std::string version;
  {
    std::lock_guard<std::mutex> state(stateLock_);
    files_.clear();
    newVersion_ = false;
    // The text itself stays; the cleared flag is what stops the later steps.
    version = newVersionText_;
  }
  if (!version.empty()) history_.Record(version, outcome);
  LogLine(reason);
  ui_.SendToUI(XmlMakeElement(answerfield::kCmd, answerword::kUpdated) + XmlMakeElement(answerfield::kErr, reason));
}
