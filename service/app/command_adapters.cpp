/*
 * Serves the upload-control commands from two parts: the session list, disconnects and speed
 * limits go to the file server, while the waiting list, its reordering and kicks go to the upload
 * queue. Both lists pass through ToRows, which copies items field by field into the command
 * layer's rows and keeps their order. The adapter holds only references, so both parts must
 * outlive it.
 */
#include "service/app/command_adapters.h"

#include "service/transfer/file_server.h"
#include "service/transfer/upload_queue.h"
#include "service/transfer/upload_status_item.h"

namespace {

std::vector<UploadStatusRow> ToRows(const std::vector<UploadStatusItem>& items) {
  std::vector<UploadStatusRow> rows;
  rows.reserve(items.size());
  for (const UploadStatusItem& item : items) {
    UploadStatusRow row;
    row.userId = item.userId;
    row.address = item.address;
    row.fileName = item.fileName;
    row.connectSeconds = item.connectSeconds;
    row.startTime = static_cast<time_t>(item.startTime);
    row.speed = item.speed;
    // The row carries the level as a plain number, hence the explicit cast.
    row.level = static_cast<int32_t>(item.level);
    row.sizeKB = item.sizeKB;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<UploadStatusRow> UploadCommandsAdapter::ListSessions() { return ToRows(server_.ListSessions()); }

std::vector<UploadStatusRow> UploadCommandsAdapter::ListQueue() { return ToRows(queue_.ListEntries()); }

void UploadCommandsAdapter::MoveToFront(uint32_t uid) { queue_.MoveToFront(uid); }

void UploadCommandsAdapter::MoveToBack(uint32_t uid) { queue_.MoveToBack(uid); }

void UploadCommandsAdapter::Kick(uint32_t uid) { queue_.Kick(uid); }

bool UploadCommandsAdapter::DisconnectUser(uint32_t uid) { return server_.DisconnectUser(uid); }

void UploadCommandsAdapter::SetUserSpeedLimit(uint32_t uid, uint32_t bytesPerSecond) {
  server_.SetUserSpeedLimit(uid, bytesPerSecond);
}
