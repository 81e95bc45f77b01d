#pragma once
// The command link's own words: STOPSERVICE asks for the ordered stop of the service and
// NewVersion installs a downloaded version; neither is answered.

#include "service/command/command_links.h"
#include "service/command/command_table.h"

void RegisterServiceCommands(CommandTable& table, ServiceControl& service);
