#pragma once
// The download commands: DOWNLOADFILE starts a task (no answer), STOPDOWNLOAD stops one (answered
// "Err" when no task has that path) and GETDOWNLOADSTATE reports the download manager's last
// snapshot of changed task states, 17 elements per task.

#include "service/command/command_links.h"
#include "service/command/command_table.h"

void RegisterDownloadCommands(CommandTable& table, DownloadControl& downloads);
