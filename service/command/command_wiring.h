#pragma once
// WIRING (moves to the service's owner): the command server of the running service, with its
// links and command groups reaching the program-wide managers.

class AdminServer;
class Updater;

// Makes the command server over the service's settings and program folder (null when memory ran
// out). Loads the pending texts; starts nothing.
AdminServer* CreateCommandServer();
// Registers every command group (the share manager must exist) and starts the command server;
// the end of the process stops it first.
void StartCommandServer(AdminServer& server);
// The updater, once made: its new-version notice and its installation.
void SetCommandServerUpdater(Updater* updater);
