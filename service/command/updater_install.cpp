// The installation half of the updater: verify, unpack all or nothing, let the desktop program
// close, hand over to vorn-update.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process_table.h"
#include "platform/spawn_process.h"
#include "service/command/update_check.h"
#include "service/command/updater.h"

using namespace svcxml;

namespace {

// Removes a folder and everything in it; quiet when it is not there.
void RemoveTree(const std::string& native) {
  std::error_code ignored;
  std::filesystem::remove_all(native, ignored);
}

// The program files an unpacked update replaces: each of its files at its place under target.
std::vector<std::string> ProgramFilesOf(const std::string& stagingNative, const std::string& targetNative) {
  std::vector<std::string> files;
  std::error_code ec;
  const std::filesystem::path staging(stagingNative);
  for (std::filesystem::recursive_directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) {
      files.push_back((std::filesystem::path(targetNative) / it->path().lexically_relative(staging)).string());
    }
  }
  return files;
}

}  // namespace

bool Updater::Install() {
  // The update thread is busy with an exchange: it installs itself once its files are in.
  std::unique_lock<std::mutex> work(workLock_, std::try_to_lock);
  if (!work.owns_lock()) return false;
  if (!newVersion_.exchange(false)) return false;
  std::vector<UpdateFile> files;
  {
    std::lock_guard<std::mutex> state(stateLock_);
    files.swap(files_);
  }
  std::string staging;
  std::string version;
  if (!StageUpdate(files, staging, version) || !HandOver(staging, version)) return false;
  ui_.SendToUI(XmlMakeElement(answerfield::kCmd, answerword::kUpdated));
  LogLine(GBK("vorn即将重起以完成自动更新"));
  work.unlock();
  endService_();
  return true;
}

bool Updater::StageUpdate(const std::vector<UpdateFile>& files, std::string& staging, std::string& version) {
  // Checked again here: the files may have changed on disk since they were downloaded.
  if (files.empty() || !FilesMatch(files)) {
    RemoveFiles(files);
    Refuse(GBK("更新文件不完整或已被改动，自动更新失败"));
    return false;
  }
  const std::string stagingGbk = UpdateFolder() + "files";
  if (!platform::NativePath(stagingGbk, staging)) {
    RemoveFiles(files);
    Refuse(GBK("解压更新文件失败，自动更新失败"));
    return false;
  }
  RemoveTree(staging);
  std::string reason;
  const bool unpacked = platform::MakeDirs(stagingGbk) && UnpackAll(files, staging, reason);
  RemoveFiles(files);
  if (!unpacked) {
    RemoveTree(staging);
    Refuse(reason.empty() ? GBK("解压更新文件失败，自动更新失败") : reason);
    return false;
  }
  // The installed files carry their version, so that a restart knows what it runs.
  version = NewVersionText();
  if (!UpdateHistory::StageInstalled(staging, version)) {
    RemoveTree(staging);
    Refuse(GBK("解压更新文件失败，自动更新失败"));
    return false;
  }
  return true;
}

bool Updater::HandOver(const std::string& staging, const std::string& version) {
  // Files that a program of another program folder uses are never replaced under it (the desktop
  // program of this folder is about to close).
  const std::vector<std::string> targets = ProgramFilesOf(staging, paths_.programFiles);
  const int desktopPid = desktop_.ProcessId();
  if (OthersUse(targets, desktopPid)) {
    RemoveTree(staging);
    Postpone(ProgramFilesInUseText());
    return false;
  }
  // The desktop program that closes for the hand-over is started again afterwards.
  const std::string closing = desktop_.Running() ? platform::ExecutableOf(desktopPid) : std::string();
  switch (CloseDesktopProgram(desktopPid, targets)) {
    case Closing::kClosed:
      break;
    case Closing::kStillRunning:
      // Not a refusal of the version: it is offered again at the next round.
      RemoveTree(staging);
      Postpone(GBK("1分钟内没有close window，自动更新失败"));
      return false;
    case Closing::kStopping:
      // The service is ending: nothing installed, and the version may be tried at the next start.
      RemoveTree(staging);
      return false;
  }
  // A program of another folder may have started from the program files meanwhile.
  if (OthersUse(targets, 0)) {
    RemoveTree(staging);
    if (!closing.empty()) StartAgain(closing);
    Postpone(ProgramFilesInUseText());
    return false;
  }
  history_.Record(version, UpdateHistory::Outcome::kHandedOver);
  if (!closing.empty()) history_.RecordClosedProgram(closing);
  if (!StartInstaller(staging)) {
    RemoveTree(staging);
    if (history_.TakeClosedProgram()) StartAgain(closing);
    Refuse(GBK("无法启动安装程序，自动更新失败"));
    return false;
  }
  return true;
}

Updater::Closing Updater::CloseDesktopProgram(int pid, const std::vector<std::string>& programFiles) {
  // The program lets its instance lock go before its process has ended, and while it ends it still
  // runs from the program files: it is closed once its process no longer uses them either.
  auto running = [&] { return desktop_.Running() || platform::ProcessUsesFiles(pid, programFiles); };
  if (!running()) return Closing::kClosed;
  const std::string notice = XmlMakeElement(answerfield::kCmd, answerword::kClose) +
                             XmlMakeElement(answerfield::kText, GBK("vorn即将重起以完成自动更新"));
  // A program between two links is asked as soon as its next link is up.
  bool asked = desktop_.AskToClose(notice);
  platform::Clock& clock = clock_;
  const int64_t deadline = clock.NowMs() + kCloseWaitMs;
  while (running()) {
    const int64_t now = clock.NowMs();
    if (now >= deadline) return Closing::kStillRunning;
    if (!clock.SleepUntilWoken(std::min(kClosePollMs, deadline - now), open_)) return Closing::kStopping;
    if (!asked) asked = desktop_.AskToClose(notice);
  }
  return Closing::kClosed;
}

bool Updater::OthersUse(const std::vector<std::string>& programFiles, int closingPid) const {
  for (const int pid : platform::FindProcessesUsingFiles(programFiles)) {
    if (pid == ::getpid() || pid == closingPid) continue;
    LogPrintf("process %d (%s) uses program files in %s that the update replaces", pid,
              platform::ExecutableOf(pid).c_str(), paths_.programFiles.c_str());
    return true;
  }
  return false;
}

bool Updater::FilesMatch(const std::vector<UpdateFile>& files) const {
  for (const UpdateFile& file : files) {
    const std::string path = UpdateFolder() + file.name;
    const platform::FileStatus status = platform::StatFile(path);
    if (!status.exists || status.isDirectory || status.size != file.size) return false;
    if (FileSha256Hex(path) != file.sha256) return false;
  }
  return true;
}

void Updater::RemoveFiles(const std::vector<UpdateFile>& files) const {
  for (const UpdateFile& file : files) platform::RemoveFile(UpdateFolder() + file.name);
}

bool Updater::UnpackAll(const std::vector<UpdateFile>& files, const std::string& stagingNative, std::string& reason) {
  for (const UpdateFile& file : files) {
    std::string archive;
    if (!platform::NativePath(UpdateFolder() + file.name, archive)) return false;
    const pid_t pid = platform::SpawnProcess(
        {paths_.unpacker, "-x", "-z", "-f", archive, "-C", stagingNative, "--no-same-owner"}, {false, true});
    if (pid < 0) {
      LogPrintf("cannot start the unpacker %s", paths_.unpacker.c_str());
      return false;
    }
    const std::optional<int> status = platform::WaitProcess(pid, kUnpackLimitMs, clock_);
    if (!status) {
      platform::KillProcess(pid);
      reason = GBK("1分钟内没有完成解压任务，自动更新失败");
      return false;
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      LogPrintf("the unpacker failed on %s", file.name.c_str());
      return false;
    }
  }
  return true;
}

bool Updater::StartInstaller(const std::string& stagingNative) {
  // It waits for this process to end, so it must outlive it.
  const pid_t pid =
      platform::SpawnProcess({paths_.installer, "--wait-pid", std::to_string(::getpid()), "--from", stagingNative,
                              "--to", paths_.programFiles, "--restart", paths_.serviceProgram},
                             {true, false});
  if (pid < 0) LogPrintf("cannot start the installing program %s", paths_.installer.c_str());
  return pid >= 0;
}
