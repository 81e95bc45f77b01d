#pragma once
// The service program of a program folder as the desktop program starts and ends it: the file
// beside the running program, found running only when it holds the folder's lock.

#include <string>

#include "ui/views/core/app_startup.h"

// The service's log in its program folder: the service's whole output, appended, whoever started
// it (the run command, or the desktop program at its start, after a lost link or a restart).
inline constexpr const char kServiceLogName[] = "VornSvr.log";

class ProgramServiceLauncher : public ServiceLauncher {
 public:
  // servicePath: the service program (UTF-8; "" when it cannot be named, then nothing starts);
  // programDirNative: the program folder whose service it is (UTF-8).
  ProgramServiceLauncher(std::string servicePath, std::string programDirNative);

  bool IsRunning() override;
  // Starts the program detached, with the argument "/run", its output appended to the program
  // folder's service log; it inherits the program folder through the environment ($VORN_HOME).
  // Where the log cannot be written the service still starts, its output going with this
  // program's (told on standard error).
  bool Start() override;
  // Asks the service to end and forces it after 3 seconds.
  bool Stop() override;

 private:
  const std::string servicePath_;
  const std::string programDirNative_;
};
