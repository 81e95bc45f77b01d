#include "common/command_words.h"
#include "service/command/service_commands.h"

void RegisterServiceCommands(CommandTable& table, ServiceControl& service) {
  // The stop runs elsewhere: listeners end and file writes finish before the process exits with
  // code 0, so the worker never ends the process itself.
  table.Register(cmdword::kStopService, [&service](const std::string&, CommandReply&) { service.RequestStop(); });
  table.Register(cmdword::kNewVersion, [&service](const std::string&, CommandReply&) { service.InstallUpdate(); });
}
