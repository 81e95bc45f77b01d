#pragma once
// The user lists and user search of the desktop program.
//
// FINDUSERS, FINDPUBLICIPUSER, FINDMANAGERSITE, FINDGOODSITE and FINDNEIGHBOR answer the heartbeat
// server's list of sites of their kind: "SID" (when sent), the list, then "Cmd".
// REQUSERINFO answers the current records of the users named in "UIDS": it asks the heartbeat
// server for them in batches of at most kUserInfoBatch users (what one request carries), then
// answers one element per id from the node's peer table (empty for a user without a record).
// FINDUSER queues a search by name, user id or e-mail address with the user-server client, which
// answers later; a search without any of them is refused at once.

#include "service/command/command_table.h"
#include "service/command/user_command_links.h"

void RegisterUserCommands(CommandTable& table, PeerNetwork& network, UserServerRequests& requests);
