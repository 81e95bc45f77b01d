#pragma once
// The upload-control commands: GQUEUEUP, GQUEUEDOWN and GQUEUEKICK reorder or shorten the upload
// queue, KILLUSER disconnects a peer's upload session and LIMITSPEED caps the rate at which one
// peer is served (none is answered; a limit of 0 is ignored); GETFTPSTATUS and GETQUEUESTATUS list
// the upload sessions and the waiting peers.

#include "service/command/command_links.h"
#include "service/command/command_table.h"

void RegisterUploadCommands(CommandTable& table, UploadSessionControl& sessions, UploadQueueControl& queue);
