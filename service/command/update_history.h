#pragma once
// What the updater remembers across restarts, so that a version is tried at most once and never
// installed over a newer one. The installed version is the file "installed-version" beside the
// program files (installed_version.h): the updater puts it among the unpacked files of an update,
// so it arrives with them when, and only when, the installation goes through. The last version
// tried is "Update/tried-version" in the program folder, with how that try ended; a try put off
// (another program used the program files, or the desktop program did not close) does not count:
// that version is offered again. A desktop program closed for the hand-over is named in
// "Update/restart-program", so that the service started after the installation starts it again.

#include <optional>
#include <string>

#include "service/foundation/installed_version.h"

class UpdateHistory {
 public:
  enum class Outcome {
    kRefused,     // refused before the hand-over (and reported then)
    kHandedOver,  // handed to the installing program; the next start tells how it went
    kReported,    // handed over, not installed, and that was reported
    kInstalled,   // handed over and installed
    kPostponed,   // put off before the hand-over; tried again at the next round
  };
  struct Try {
    std::string version;
    Outcome outcome = Outcome::kRefused;
  };

  static constexpr const char* kInstalledFile = kInstalledVersionFile;

  // homeGbk: the program folder (GBK, ending in "/"); programFilesNative: the on-disk folder of
  // the program files (ending in "/").
  UpdateHistory(std::string homeGbk, std::string programFilesNative);

  // The newer of the version built into the program and the version recorded beside the program
  // files.
  std::string Installed() const;
  // The last version tried and how it ended; nothing when none was (or the record is unreadable).
  std::optional<Try> LastTry() const;
  // Records a try in place of the last one. False when it could not be written.
  bool Record(const std::string& version, Outcome outcome);
  // True when version may be tried: it is not the last one tried, or that try was put off.
  bool MayTry(const std::string& version) const;

  // The desktop program (its on-disk executable) closed for a hand-over, to be started again by
  // the next start of the service; TakeClosedProgram hands it out once.
  bool RecordClosedProgram(const std::string& executableNative);
  std::optional<std::string> TakeClosedProgram();

  // Adds the record of version to an unpacked update (on-disk folder), to be installed with it.
  static bool StageInstalled(const std::string& stagingNative, const std::string& version);

 private:
  std::string TriedPath() const;
  std::string ClosedProgramPath() const;

  const std::string home_;
  const std::string programFiles_;
};
