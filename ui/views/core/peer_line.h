#pragma once
// The peer line of a directory page: who the peer is, at which level, how the peer is reached and
// where, told from the peer's information. An address that stands for none (the placeholders the
// servers hand out, judged on the whole address) makes the line say the site cannot be reached.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/reply_records.h"

struct PeerLine {
  std::string text;          // GBK
  bool unreachable = false;  // the page's status line then reads UnreachableStatus()
};

// ownLevel: the user's own stored level; up to 4 the address and its place are not shown.
// placeOf: the place name of an address (the IP location library).
PeerLine MakePeerLine(const UserInfoItem& peer, int32_t ownLevel,
                      const std::function<std::string(const std::string& address)>& placeOf);
// "操作结束".
std::string UnreachableStatus();
