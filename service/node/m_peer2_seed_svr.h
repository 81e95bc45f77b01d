#pragma once
// The seed-server client: creates, deletes and promotes seeds and adds, removes and reads their
// source URLs. Every operation is one framed exchange on a fresh TCP connection, blocks its
// caller and reports success as a boolean (true when the server answered without "Err"). The
// requests carry the configured "UID" as "PublishUID" and the log-in card, so the server can
// check who asks.

#include <string>
#include <vector>

#include "service/node/seed_server_links.h"

namespace platform {
class Clock;
}

class ConfigStore;

struct SeedRecord {
  std::string FileName;
  std::string MD5;
  std::string FileSize;
  std::string URLS;
  bool directory = false;
  std::string Describe;
};

class MPeer2SeedSvr final : public SeedRequests, public SeedSources {
 public:
  // The server is "SeedSvr"/"SeedSvrPort" of config, read at every request; clock times the
  // exchanges.
  MPeer2SeedSvr(ConfigStore& config, platform::Clock& clock) : config_(config), clock_(clock) {}
  MPeer2SeedSvr(const MPeer2SeedSvr&) = delete;
  MPeer2SeedSvr& operator=(const MPeer2SeedSvr&) = delete;

  bool NewSeed(const SeedRecord& seed) override;
  bool DelSeed(const std::string& seedNum) override;
  bool MoveHot(const std::string& seedNum) override;
  bool AddURL(const std::string& fileName, const std::string& md5, const std::string& url) override;
  bool DeleteURL(const std::string& fileName, const std::string& md5, const std::string& url) override;
  // On success appends the seed's URLs to urls in the answer's order.
  bool GetURL(const std::string& fileName, const std::string& md5, std::vector<std::string>& urls) override;
  // Reads a seed description text; always true.
  static bool ReadSeedInfo(const std::string& text, std::string& publishUid, std::string& fileName, std::string& md5,
                           std::string& fileSize, bool& directory, std::string& describe);

 private:
  struct Operation;
  // "Cmd", "PublishUID" and the log-in card lead every request.
  std::string RequestHead(const std::string& cmd);
  // One exchange; the answer when the server answered without "Err".
  bool Exchange(const Operation& op, const std::string& request, std::string& answer);

  ConfigStore& config_;
  platform::Clock& clock_;
};

// The URLs of a GetURL answer: the values of the children of "URLs", in order.
std::vector<std::string> SeedUrlsOf(const std::string& answer);
