/*
 * Answers the updater's questions about the desktop program from two sources, the command server's
 * session and the process holding the instance lock file.
 */
#include "service/command/desktop_program.h"

#include <utility>

#include "platform/named_mutex.h"
#include "platform/process_table.h"
#include "platform/program_launcher.h"
#include "service/command/admin_server.h"

LinkedDesktopProgram::LinkedDesktopProgram(AdminServer& server, std::string programDirNative)
    : server_(server), lockFile_(platform::NamedMutex::LockFilePath(kInstanceMutex, programDirNative)) {}

bool LinkedDesktopProgram::Running() {
  bool connected = false;
  server_.WithSessionLock([&](bool up) { connected = up; });
  // With the link up the lock is not looked at; without it, a program that holds the lock still
  // counts as running.
  return connected || platform::FindFlockHolder(lockFile_) != 0;
}

bool LinkedDesktopProgram::AskToClose(const std::string& notice) { return server_.SendToLinkOnly(notice); }

int LinkedDesktopProgram::ProcessId() { return platform::FindFlockHolder(lockFile_); }

bool LinkedDesktopProgram::Start(const std::string& executable) { return platform::SpawnDetached({executable}); }
