#pragma once
// One row of the serving status: an upload session of the file server, or a peer waiting in the
// upload queue. The status commands format these rows for the user interface.

#include <cstdint>
#include <string>

struct UploadStatusItem {
  uint32_t userId = 0;
  // A session: the peer's dotted address while it transfers, "连接断开中." while it closes,
  // "等待连接" otherwise. A queue entry: "a.b.c.d:port".
  std::string address;
  // The local path of the file a session opened last; empty for a queue entry.
  std::string fileName;
  uint32_t connectSeconds = 0;  // since the session was made; 0 for a queue entry
  uint32_t startTime = 0;       // seconds since 1970: the session's creation, the entry's arrival
  float speed = 0.0f;           // a session's send rate in bytes per second while it transfers
  uint32_t level = 0;           // a queue entry's level
  uint32_t sizeKB = 0;          // kilobytes a session served; 0 for a queue entry
};
