#pragma once
// The desktop program's messages for other users and for the heartbeat server, and its poll of
// its own status.
//
// "MSG" hands the envelope's message ("MSG", with its "MSGTYPE") to the peer node for the user
// "UID": user id 0 is the heartbeat server; any other user is looked up first (the node asks the
// heartbeat server and waits when it knows no address), and a user the node cannot reach is
// answered "不在线". An envelope without "UID", or for a user id above 30,000,000, is dropped. An
// administrator's punishment ("MSGTYPE" "Punish") is also handed to the heartbeat server as a
// punishment request: the server decides on it, and only its notice changes anything here.
//
// "GETSELFSTATUS" answers "SELFSTATUS" with the node's status text and the bad-file count.

#include "service/command/command_table.h"
#include "service/command/user_command_links.h"
#include "service/transfer/transfer_controls.h"

void RegisterPeerCommands(CommandTable& table, PeerNetwork& network, BadFileCount& badFiles);
