#pragma once
// What the seed commands and the downloads ask of the seed server, as interfaces the seed-server
// client implements itself (the callers sit in higher layers and are tested with stand-ins).

#include <string>
#include <vector>

struct SeedRecord;

// The seed server; each operation is one exchange that blocks its caller. False when the server
// could not be reached, did not answer in time or refused.
class SeedRequests {
 public:
  virtual ~SeedRequests() = default;
  virtual bool NewSeed(const SeedRecord& seed) = 0;
  virtual bool DelSeed(const std::string& seedNum) = 0;
  virtual bool MoveHot(const std::string& seedNum) = 0;
  // Appends the seed's source URLs in the server's order.
  virtual bool GetURL(const std::string& fileName, const std::string& md5, std::vector<std::string>& urls) = 0;
};

// The seed server's source lists. Both block for one exchange; failures are only logged (the
// result says whether the server took the change).
class SeedSources {
 public:
  virtual ~SeedSources() = default;
  virtual bool AddURL(const std::string& seedName, const std::string& md5, const std::string& url) = 0;
  virtual bool DeleteURL(const std::string& seedName, const std::string& md5, const std::string& url) = 0;
};
