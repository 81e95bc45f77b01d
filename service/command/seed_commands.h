#pragma once
// The seed commands of the desktop program: NEWSEED publishes a seed, DELSEED deletes one,
// HOTSEED makes one a hot seed and GETSEEDINFO fetches a seed's source URLs. Each asks the seed
// server (blocking its worker for the exchange) and answers at once: "Cmd", "SID" (when sent),
// then "Success" or the command's own "Err" ("URLS" for GETSEEDINFO, empty when the server could
// not tell). DELSEED and HOTSEED without a seed number are refused without asking the server.

#include "service/command/command_table.h"
#include "service/command/user_command_links.h"

void RegisterSeedCommands(CommandTable& table, SeedRequests& seeds);
