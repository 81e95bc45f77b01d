#pragma once
// The desktop program's single instance per user and program folder, decided before the
// toolkit starts: the first start takes the folder's lock "CustomProtocalOnceMutex" and keeps
// it, and listens for the links later starts hand over; a later start finds the lock taken,
// hands its link over (the empty text when it was given none, so the first program still brings
// its window back) and ends without a window.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/named_mutex.h"
#include "ui/views/core/instance_link.h"

class SingleInstance {
 public:
  static constexpr int kHandOverMs = 10000;

  // programDirNative: the program folder (UTF-8).
  explicit SingleInstance(std::string programDirNative);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True for the first start: the lock is held and links are taken (kept until SetReceiver).
  // False when another program holds the lock: the link (empty or not) was handed to it, which
  // brings its window back; false too when the lock cannot be taken safely (Refusal tells why).
  bool Claim(const std::string& link);
  // Why the last Claim was refused, one line ("" after a success); and whether it was refused
  // only because another Vorn of this user runs for the program folder.
  const std::string& Refusal() const { return lock_.WhyText(); }
  bool AnotherInstanceRuns() const {
    return lock_.Why() == platform::NamedMutex::Refusal::kHeld && lock_.HolderIsOwnUser();
  }
  // Whether the program that holds the lock took the link the last Claim handed over.
  bool LinkTaken() const { return linkTaken_; }
  // What a start that Claim kept out says, one line without its end: that it handed its link to
  // the other Vorn of this folder (the empty link: asked it to bring its window back), that the
  // other did not take it, or, for another reason, why it did not start.
  std::string EndText(const std::string& link) const;

  // Where the links handed over go from now on (called on the server's thread); the ones that
  // came before are handed on at once.
  void SetReceiver(std::function<void(const std::string&)> receiver);

  // The link a program was started with: its first argument that does not start with "-" when
  // it holds "://" after its first character; "" otherwise.
  static std::string StartLink(int argc, char** argv);

 private:
  void Take(const std::string& link);

  const std::string programDirNative_;
  platform::NamedMutex lock_;
  bool linkTaken_ = false;
  std::unique_ptr<InstanceLinkServer> server_;
  std::mutex mutex_;
  std::vector<std::string> early_;
  std::function<void(const std::string&)> receiver_;
};
