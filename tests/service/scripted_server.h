#pragma once
// A framed TCP server for tests: records every request and answers with a set text, or with no
// frame at all (it closes the connection). While held, it keeps a received request unanswered
// until Release, so a test can see what the client does meanwhile.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devnet/tcp_stand_in.h"
#include "service/messages/length_frame.h"

class ScriptedServer : public TcpStandIn {
 public:
  ScriptedServer() : TcpStandIn("scripted") {}
  ~ScriptedServer() override {
    Release();
    Stop();
  }

  // The answer to every request; empty: close without answering.
  void SetAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> guard(lock_);
    answer_ = answer;
  }
  void Hold() {
    std::lock_guard<std::mutex> guard(lock_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      held_ = false;
    }
    changed_.notify_all();
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
  }

 protected:
  void Serve(NetSocket& client) override {
    std::unique_ptr<char[]> frame;
    if (ReadFrame(client, frame) <= 0) return;
    std::unique_lock<std::mutex> guard(lock_);
    requests_.push_back(frame.get());
    changed_.wait(guard, [this] { return !held_; });
    const std::string answer = answer_;
    guard.unlock();
    if (!answer.empty()) WriteFrame(client, answer.c_str(), static_cast<uint32_t>(answer.size() + 1));
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::string answer_;
  bool held_ = false;
  std::vector<std::string> requests_;
};
