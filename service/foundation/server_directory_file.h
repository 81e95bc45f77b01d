#pragma once
// The server-directory file "Doc\vorn-svr.vrx": a flat run of tagged sections, one per kind of
// central server, whose numbered elements form the entries (entry i: the elements whose tags end
// in i, counted from 1). This file holds the built-in copy and the readers of the sections.

#include <cstdint>
#include <string>
#include <vector>

// One update web server (its URL of the server-directory file) or one user server (its host).
struct ServerEntry {
  std::string host;
  uint16_t port = 0;

  bool operator==(const ServerEntry&) const = default;
};

// One heartbeat server with the search, directory and log servers that belong to it. Two records
// name the same server when their hosts are equal.
struct HeartbeatServerRecord {
  std::string host;
  uint16_t cardPort = 0;
  uint16_t funPort = 0;
  std::string dirHost;
  uint16_t dirPort = 0;
  std::string searchUrl;
  std::string md5SearchUrl;
  std::string logHost;
  uint16_t logPort = 0;

  bool operator==(const HeartbeatServerRecord&) const = default;
};

// The built-in copy: every host is this machine (a local network of stand-in servers), with the
// system's default ports; NAT checkers 3 and 4 stand on a second host, 127.0.0.2, as the local
// network serves them (the NAT type detection needs two addresses).
const std::string& BuiltInServerFile();

// The URLs of the built-in update servers, in order.
std::vector<std::string> BuiltInUpdateUrls();

// "Url"i and "Port"i for i = 1, 2, ... up to the first missing "Url"i (UpdateSvr, UserSvr).
std::vector<ServerEntry> ReadServerEntries(const std::string& section);

// The HbSvr entries; a missing directory or log host (or a zero port) takes the one of defaults.
std::vector<HeartbeatServerRecord> ReadHeartbeatServers(const std::string& section,
                                                        const HeartbeatServerRecord& defaults);

// "Checker"1 to "Checker"4, up to the first missing one: each block's "IP" and "Port".
std::vector<ServerEntry> ReadCheckers(const std::string& section);

// The "Fun"i values of the NewLogSvr section, up to the first missing one.
std::vector<std::string> ReadUploadKinds(const std::string& section);

// True when the file text names at least one user server and one heartbeat server: a file
// without them would leave the log-ins nothing to try.
bool ServerFileIsUsable(const std::string& text);
