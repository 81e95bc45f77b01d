#pragma once
// The desktop program as the updater sees it before an installation: whether it runs, its
// process, a way to ask it to close, so that an update never replaces the files of a running
// program, and a way to start it again once the update is in.
//
// LinkedDesktopProgram answers through the command server: the program runs while its command
// link is up or while a process holds its instance lock ("CustomProtocalOnceMutex" in the
// program folder, platform/named_mutex.h); the request to close goes on the live link only and
// is never kept for a later link. It is started again in this process's environment (its
// program folder is the service's).

#include <string>

class AdminServer;

class DesktopProgram {
 public:
  virtual ~DesktopProgram() = default;
  virtual bool Running() = 0;
  // Hands the notice to a connected desktop program; false when none is connected.
  virtual bool AskToClose(const std::string& notice) = 0;
  // The process holding the program's instance lock; 0 when none does.
  virtual int ProcessId() = 0;
  // Starts the program (an on-disk executable) again; false when it could not be started.
  virtual bool Start(const std::string& executable) = 0;
};

class LinkedDesktopProgram final : public DesktopProgram {
 public:
  static constexpr char kInstanceMutex[] = "CustomProtocalOnceMutex";

  // programDirNative: the on-disk program folder whose instance lock counts.
  LinkedDesktopProgram(AdminServer& server, std::string programDirNative);

  bool Running() override;
  bool AskToClose(const std::string& notice) override;
  int ProcessId() override;
  bool Start(const std::string& executable) override;

 private:
  AdminServer& server_;
  const std::string lockFile_;
};
