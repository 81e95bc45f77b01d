#pragma once
// What the directory upload needs of the log-in: where the directory server is, the node's
// card, and when a log-in (perhaps as another user) has ended. The server directory implements it (the log-in stores
// both in the configuration).

#include <cstdint>
#include <string>

#include "service/foundation/server_directory_file.h"

class DirectoryServerView {
 public:
  virtual ~DirectoryServerView() = default;
  // The directory server's host (name or dotted address) and port.
  virtual ServerEntry Address() = 0;
  // The user id on the node's log-in card; 0 while the node holds none.
  virtual uint32_t CardUid() = 0;
  // The log-in card as Base64 text.
  virtual std::string CardText() = 0;
  // How many log-ins have ended with a card from the user server (perhaps another user's).
  virtual uint64_t LoginsDone() = 0;
};
