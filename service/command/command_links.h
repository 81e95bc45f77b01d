#pragma once
// What the command server and its command handlers need of the rest of the service, each behind a
// small interface, so that they run (and are tested) without the other parts. The service's owner
// hands in the implementations.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "service/node/node_links.h"
#include "service/transfer/download_state_record.h"
#include "service/transfer/transfer_controls.h"

// The steps a new command link sets off elsewhere in the service.
class AdminServerLinks {
 public:
  virtual ~AdminServerLinks() = default;
  // Scans the share root for files with forbidden names ("Doc\badfiles.txt").
  virtual void ScanBadFiles() = 0;
  // Rebuilds the contact list from the friend list and sends it to the heartbeat server.
  virtual void SendContactList() = 0;
  // Sends "NewVersion" when a downloaded version has not yet been announced.
  virtual void AnnounceNewVersion() = 0;
};

// The service itself, as the words STOPSERVICE and NewVersion reach it.
class ServiceControl {
 public:
  virtual ~ServiceControl() = default;
  // Asks for the ordered stop of the service (listeners first, file writes finished, exit 0).
  // Returns at once; the stop runs on a thread of its own.
  virtual void RequestStop() = 0;
  // Installs a downloaded new version (the updater's installation).
  virtual void InstallUpdate() = 0;
};
