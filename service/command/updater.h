#pragma once
// Keeps the ranking file and the two word lists fresh and installs new versions. Its thread runs
// a round at once and then every 3 hours: the data files over HTTP, then the version server
// (CheckVersion, GetUpdateFiles, DownUpdateFiles, version_protocol.h) and the installation.
//
// Only a version newer than the installed one is taken (the installed one is what the updater
// reports to the version server), and each offered version at most once: a refusal or a failed
// installation is reported once and that version is not tried again (update_history.h). A try
// put off is not a refusal: while a program of another program folder runs a file the update
// replaces, or has one loaded (the run command's two services share one set of program files),
// nothing is replaced, the updater says so and offers the version again at the next round; the
// same when the desktop program does not close in time. Nothing
// is installed unless the version server's list, signed together with the version, verifies with
// the public key of the setting "VerSvrPubKey" (no key there: every update is refused) and every
// downloaded file matches its size and SHA-256 in that list. Install unpacks every archive
// (.tar.gz, with tar started from an argument vector) into "Update/files", all or nothing, asks
// a running desktop program to close and waits for it (at most kCloseWaitMs), then starts the
// installing program (vorn-update, service/update_installer/) and ends the service; vorn-update
// waits for the service to end, replaces the program files and starts the service again, whose
// first round starts the desktop program again when it was closed for the hand-over.
// Refusals and failures reach the desktop program as the notice "Updated" with "Err"; a
// successful hand-over as "Updated".
//
// Threads: the update thread runs the rounds; Install may also run on a command worker (the
// command "NewVersion"). The flags are atomics read by the command server and the peer node.
// Lock order: the work lock (one exchange or installation at a time), then the state lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "service/command/desktop_program.h"
#include "service/command/update_history.h"
#include "service/command/version_protocol.h"
#include "service/foundation/ui_sink.h"

class ConfigStore;

struct UpdaterPaths {
  std::string home;            // the program folder (GBK, ends in "/"): data files and "Update/"
  std::string programFiles;    // on-disk folder whose files an installation replaces (ends in "/")
  std::string serviceProgram;  // on-disk path of the service program, started after installing
  std::string installer;       // on-disk path of the installing program
  std::string unpacker;        // on-disk path of tar

  // The running service's: its program folder, the folder of its executable, the executable,
  // "vorn-update" beside it and the system's tar.
  static UpdaterPaths ForService();
};

class Updater {
 public:
  static constexpr int64_t kRoundPeriodMs = 10'800'000;  // 3 hours
  static constexpr int64_t kUnpackLimitMs = 60'000;
  // How long a desktop program has to close before an installation (clock time), and how often
  // it is looked at meanwhile.
  static constexpr int64_t kCloseWaitMs = 60'000;
  static constexpr int64_t kClosePollMs = 100;

  // endService ends the process once the installing program has been started (in the service:
  // the orderly exit with code 0).
  // clock: the time of the rounds and of the wait for the desktop program to close.
  Updater(ConfigStore& config, UiSink& ui, DesktopProgram& desktop, platform::Clock& clock, UpdaterPaths paths,
          std::function<void()> endService);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Starts the update thread; false when it could not be started.
  bool Start();
  // Ends the thread after its current step and waits for it.
  void Stop();
  // Ends a wait for the desktop program at once (the service is stopping), without waiting.
  void EndWaits() { open_ = false; }

  // One round of the thread: the outcome of a hand-over before the last start, the data files,
  // then (only with a usable "VerSvrPubKey") the version check, the update files and, when all
  // three went well, the "NewVersion" notice and the installation.
  void UpdateRound();
  // Fetches "RankUrl" into "History/rank_10000", "FilterUrl" into "data/filter_fixs.en" and
  // "ForbidUrl" into "data/forbidden.en" (each at most once a day; failures keep the old file).
  void RefreshDataFiles();

  // True when the version server answered; sets the new-version flag for a version newer than
  // the installed one and not tried before, else clears it.
  bool CheckVersion();
  // True when a new version is known and its file list came and verified for it (or the server
  // said "NoUp", which empties the list). A list that does not verify is refused.
  bool GetUpdateFiles();
  // True when every listed file arrived whole and matches the list; otherwise the update files
  // are removed and the update refused.
  bool DownUpdateFiles();
  // False when no new version is known or the installation was refused or failed (nothing of the
  // program folder changed). Otherwise the desktop program has closed, the installing program has
  // started, "Updated" has been sent and endService called; true if that returns.
  bool Install();

  // Sends "NewVersion" when a new version is known and its notice has not yet reached a desktop
  // program; remembers whether it did.
  void AnnounceNewVersion();

  // The version installed: the built-in one, or a newer one an update installed.
  std::string InstalledVersion();

  // The message of a try put off while other programs run from the program files.
  static const std::string& ProgramFilesInUseText();

  bool NewVersionFound() const { return newVersion_.load(); }
  bool Announced() const { return announced_.load(); }
  std::string NewVersionText() const;
  std::vector<UpdateFile> UpdateFiles() const;

 private:
  enum class Closing { kClosed, kStillRunning, kStopping };

  void Run();
  // Checks the update's files again and unpacks them into the staging folder (native path), with
  // the version they bring; false when the update was refused.
  bool StageUpdate(const std::vector<UpdateFile>& files, std::string& staging, std::string& version);
  // Closes the desktop program and starts the installing program on the staged files; false when
  // the try was refused or put off.
  bool HandOver(const std::string& staging, const std::string& version);
  // Reports once a hand-over of the last start that did not install its version.
  void ReportLastHandOver();
  // Starts the desktop program that the last hand-over closed, once.
  void RestartClosedProgram();
  // Asks a running desktop program to close and waits for it: for its link and lock to go, and for
  // its process (pid) to stop using the program files the update replaces.
  Closing CloseDesktopProgram(int pid, const std::vector<std::string>& programFiles);
  // True when a process other than this one and the one named (the desktop program about to
  // close) runs one of the program files named or has one loaded.
  bool OthersUse(const std::vector<std::string>& programFiles, int closingPid) const;
  // Starts the desktop program again after a hand-over that did not take place.
  void StartAgain(const std::string& program);
  std::string VersionServerHost();
  uint16_t VersionServerPort();
  std::string PublicKey();
  // "Update/" in the program folder (GBK).
  std::string UpdateFolder() const;
  bool FilesMatch(const std::vector<UpdateFile>& files) const;
  void RemoveFiles(const std::vector<UpdateFile>& files) const;
  // Unpacks every archive into the staging folder; false with the reason on failure.
  bool UnpackAll(const std::vector<UpdateFile>& files, const std::string& stagingNative, std::string& reason);
  bool StartInstaller(const std::string& stagingNative);
  // The console line and the notice "Updated" with "Err"; the version is not tried again.
  void Refuse(const std::string& reason);
  // The same for a try put off: the version is offered again at the next round.
  void Postpone(const std::string& reason);
  void Drop(const std::string& reason, UpdateHistory::Outcome outcome);

  ConfigStore& config_;
  UiSink& ui_;
  DesktopProgram& desktop_;
  platform::Clock& clock_;
  const UpdaterPaths paths_;
  const std::function<void()> endService_;
  UpdateHistory history_;

  std::atomic<bool> newVersion_{false};
  std::atomic<bool> announced_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> open_{true};  // false once Stop began: ends the wait for the desktop program
  std::thread thread_;

  std::mutex workLock_;
  mutable std::mutex stateLock_;
  std::string newVersionText_;
  std::vector<UpdateFile> files_;  // the verified list of the new version
};
