#pragma once
// The log servers of the local network: the upload server for the downloads, friends and NAT
// logs (it answers a friends log with the exact "FriendsLog upload!" confirmation) and the sinks
// of the download and ping reports. Each records what it received, in the order the connections
// came (they are served side by side).

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devnet/tcp_stand_in.h"

// One-shot connections whose whole content is one report; the sink keeps the bytes.
class ReportSink : public TcpStandIn {
 public:
  explicit ReportSink(std::string name) : TcpStandIn(std::move(name)) {}
  ~ReportSink() override { Stop(); }
  std::vector<std::string> Received();

 protected:
  void Serve(NetSocket& client) override;

 private:
  std::mutex lock_;
  std::map<uint64_t, std::string> received_;  // by connection number
};

class LogUploadServer : public TcpStandIn {
 public:
  LogUploadServer() : TcpStandIn("log-server") {}
  ~LogUploadServer() override { Stop(); }
  // The texts received, in order.
  std::vector<std::string> Received();
  // The answer to a friends log (tests send others).
  void SetFriendsAnswer(const std::string& answer);

 protected:
  void Serve(NetSocket& client) override;

 private:
  std::mutex lock_;
  std::map<uint64_t, std::string> received_;  // by connection number
  std::string friendsAnswer_ = "FriendsLog upload!";
};
