#include "devnet/log_servers.h"

#include "common/tagged_text.h"
#include "devnet/devnet_log.h"

using namespace svcxml;

namespace {

constexpr size_t kMaxText = 1 << 20;

// Reads until the peer closes, the wait ends, the limit is reached, or until (when given) the
// text holds the end mark.
std::string ReadText(NetSocket& client, const std::string& endMark) {
  std::string text;
  char buffer[4096];
  while (text.size() < kMaxText) {
    if (!endMark.empty() && text.find(endMark) != std::string::npos) break;
    const int got = client.Receive(buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

std::vector<std::string> InOrder(const std::map<uint64_t, std::string>& received) {
  std::vector<std::string> texts;
  for (const auto& [number, text] : received) texts.push_back(text);
  return texts;
}

}  // namespace

std::vector<std::string> ReportSink::Received() {
  std::lock_guard<std::mutex> guard(lock_);
  return InOrder(received_);
}

void ReportSink::Serve(NetSocket& client) {
  const std::string text = ReadText(client, "");
  DevnetLog(Name(),
            "report of " + std::to_string(text.size()) + " bytes from " + NetAddress::ToText(client.GetPeerName()));
  std::lock_guard<std::mutex> guard(lock_);
  received_[ConnectionNumber()] = text;
}

std::vector<std::string> LogUploadServer::Received() {
  std::lock_guard<std::mutex> guard(lock_);
  return InOrder(received_);
}

void LogUploadServer::SetFriendsAnswer(const std::string& answer) {
  std::lock_guard<std::mutex> guard(lock_);
  friendsAnswer_ = answer;
}

void LogUploadServer::Serve(NetSocket& client) {
  // The uploader sends no length and keeps the connection open for the friends answer: the text
  // ends with its "Log" element.
  const std::string text = ReadText(client, "</Log>\n");
  const std::string cmd = XmlGetValue(text, "Cmd");
  std::string answer;
  {
    std::lock_guard<std::mutex> guard(lock_);
    received_[ConnectionNumber()] = text;
    if (cmd == "FriendsLog") answer = friendsAnswer_;
  }
  if (!answer.empty()) client.SendAll(answer.data(), static_cast<int>(answer.size()));
  DevnetLog(Name(), cmd + " of user " + XmlGetValue(text, "UID") + ", " + std::to_string(text.size()) + " bytes");
}
