#pragma once
// The command client of the UDP channel: sends numbered commands (search queries, a path, a
// plain command) to the search component and hands its two kinds of answers to a window as
// window messages.
//
// A command datagram is a 16-byte head (the packed-message head with magic 0xE5D4 and every
// other field 0) followed by tagged elements: "COMMAND" with the command number, then the
// command's own elements. Answers are plain tagged texts whose "COMMAND" is "9016" or "9013".

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "ui/core/udp_channel.h"

struct QueryRequest {
  std::string word;
  int32_t type = 0;
  std::string ext;
  uint32_t window = 0;  // the asking window's handle, sent as its decimal number
};

// Window messages of the two answers.
constexpr uint32_t kUdpAnswer9016Message = 32868;  // 0x8064
constexpr uint32_t kUdpAnswer9013Message = 32869;  // 0x8065

class CUdpCommandClient : public CUdpChannel {
 public:
  // Delivers one answer to a window, synchronously: the handle, the message and the answer
  // text, which lives for the duration of the call (wParam is 0).
  using MessageSender = std::function<void(uint32_t window, uint32_t message, const std::string& text)>;

  explicit CUdpCommandClient(MessageSender sendMessage);
  ~CUdpCommandClient() override;

  // The process's one client, made on first use. It sends each answer to the window as a window
  // message (platform::SendMessageA, wParam 0) whose lParam points to the answer text, a
  // std::string that lives for the duration of the call.
  static CUdpCommandClient& GetInstance();

  // The window that receives answers; none (0) at first, and answers are then dropped.
  void SetWindow(uint32_t window);

  void SendQueryRequest(const QueryRequest& request);
  void SendPathCommand(const std::string& path);
  void SendPlainCommand();

  // The datagrams as sent.
  static std::string QueryDatagram(const QueryRequest& request);
  static std::string PathDatagram(const std::string& path);
  static std::string PlainDatagram();

 protected:
  void OnReceive(const std::string& text) override;

 private:
  MessageSender sendMessage_;
  std::mutex windowMutex_;
  uint32_t window_ = 0;
};
