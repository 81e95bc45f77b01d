#pragma once
// What the updater remembers across restarts, so that a version is tried at most once and never
// installed over a newer one. The installed version is the file "installed-version" beside the
// program files: the updater puts it among the unpacked files of an update, so it arrives with
// them when, and only when, the installation goes through. The last version tried is
// "Update/tried-version" in the program folder, with how that try ended.

#include <optional>
#include <string>

class UpdateHistory {
 public:
  enum class Outcome {
    kRefused,     // refused before the hand-over (and reported then)
    kHandedOver,  // handed to the installing program; the next start tells how it went
    kReported,    // handed over, not installed, and that was reported
    kInstalled,   // handed over and installed
  };
  struct Try {
    std::string version;
    Outcome outcome = Outcome::kRefused;
  };

  static constexpr char kInstalledFile[] = "installed-version";

  // homeGbk: the program folder (GBK, ending in "/"); programFilesNative: the on-disk folder of
  // the program files (ending in "/").
  UpdateHistory(std::string homeGbk, std::string programFilesNative);

  // The newer of builtIn (the version built into the program) and the version recorded beside the
  // program files.
  std::string Installed(const std::string& builtIn) const;
  // The last version tried and how it ended; nothing when none was (or the record is unreadable).
  std::optional<Try> LastTry() const;
  // Records a try in place of the last one. False when it could not be written.
  bool Record(const std::string& version, Outcome outcome);

  // Adds the record of version to an unpacked update (on-disk folder), to be installed with it.
  static bool StageInstalled(const std::string& stagingNative, const std::string& version);

 private:
  std::string TriedPath() const;

  const std::string home_;
  const std::string programFiles_;
};
