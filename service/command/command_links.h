#pragma once
// What the command server and its command handlers need of the rest of the service, each behind a
// small interface, so that they run (and are tested) without the other parts. The service's owner
// hands in the implementations.

#include <cstdint>
#include <ctime>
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

// One row of the serving status: an upload session of the file server, or a peer waiting in the
// upload queue.
struct UploadStatusRow {
  uint32_t userId = 0;
  std::string address;      // session: dotted address or a state text; queue: "a.b.c.d:port"
  std::string fileName;     // session: the local path served; queue: empty
  uint32_t connectSeconds = 0;
  time_t startTime = 0;     // session: start of the transfer; queue: arrival
  float speed = 0;          // session: bytes per second
  int32_t level = 0;        // queue: the peer's level
  uint32_t sizeKB = 0;      // session: uploaded kilobytes
};

// The file server's upload sessions and the upload queue, as the upload-control commands steer them.
class UploadControl {
 public:
  virtual ~UploadControl() = default;
  // Copies of the rows, in the file server's and the queue's order.
  virtual std::vector<UploadStatusRow> ListSessions() = 0;
  virtual std::vector<UploadStatusRow> ListQueue() = 0;
  virtual void MoveToFront(uint32_t uid) = 0;
  virtual void MoveToBack(uint32_t uid) = 0;
  virtual void Kick(uint32_t uid) = 0;
  // The first session serving the user is disconnected; false when none serves it.
  virtual bool DisconnectUser(uint32_t uid) = 0;
  // The first session serving the user gets the send limit (bytes per second, never 0).
  virtual void SetUserSpeedLimit(uint32_t uid, uint32_t bytesPerSecond) = 0;
};
