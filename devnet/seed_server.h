#pragma once
// The seed server stand-in: one request per connection in a length frame, one answer. It keeps
// seeds (number, publisher, file name, size, MD5, description, folder flag, hot flag) with their
// source URLs. Every request must carry the log-in card of the user its "PublishUID" names;
// creating, deleting and promoting seeds is for administrators only. A refusal is "Err".
// Requests are recorded in memory for tests.

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devnet/account_book.h"
#include "devnet/tcp_stand_in.h"
#include "platform/clock.h"

struct DevnetSeed {
  uint32_t number = 0;
  uint32_t publisher = 0;
  std::string fileName;
  std::string fileSize;
  std::string md5;
  std::string describe;
  bool directory = false;
  bool hot = false;
  std::vector<std::string> urls;
};

class SeedServer : public TcpStandIn {
 public:
  SeedServer(const AccountBook& accounts, const platform::Clock& clock)
      : TcpStandIn("seed-server"), accounts_(accounts), clock_(clock) {}
  ~SeedServer() override { Stop(); }

  void AddAdministrator(uint32_t uid);
  std::vector<DevnetSeed> Seeds() const;
  std::vector<std::string> Requests() const;

  // The answer to one request text; summary says what happened, for the log.
  std::string Answer(const std::string& request, std::string& summary);

 protected:
  void Serve(NetSocket& client) override;

 private:
  DevnetSeed* FindLocked(const std::string& fileName, const std::string& md5);
  DevnetSeed* FindLocked(const std::string& numberText);

  const AccountBook& accounts_;
  const platform::Clock& clock_;
  mutable std::mutex lock_;
  std::set<uint32_t> administrators_;
  std::vector<DevnetSeed> seeds_;
  uint32_t nextNumber_ = 1;
  std::vector<std::string> requests_;
};
