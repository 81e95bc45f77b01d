#pragma once
// The command link of a program folder's service, connected as the folder's program connects (the
// port its config.xml names, the folder's cookie): for one command (CommandService), or for a peer
// that floods a user with chats (ChatFlooder), whose chats go out one after the other, as many and
// as long as asked, from a thread of its own while the service's answers are read and dropped.
// A ChatFlooder stops (and joins its threads) when it goes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include <sys/socket.h>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "tests/service/command_test_support.h"
#include "tests/support/file_bytes.h"

namespace testsupport {

// Connects link to the service of a program folder as the folder's program does.
inline bool ConnectToService(commandtest::LinkClient& link, const std::string& home) {
  const std::string config = ReadBytes(home + "/config.xml");
  const auto port = static_cast<uint16_t>(StringToUInt(svcxml::XmlGetValue(config, "AdminPort")));
  return link.Connect(port) && link.SendCookie(home);
}

// Sends one command to the service of a program folder on a link of its own and waits for the
// answer whose "Cmd" is answerWord; false when none came.
inline bool CommandService(const std::string& home, const std::string& command, const std::string& answerWord) {
  commandtest::LinkClient link;
  if (!ConnectToService(link, home) || !link.SendCommand(command)) return false;
  return link.ReceiveMatching([&](const std::string& text) { return svcxml::XmlGetValue(text, "Cmd") == answerWord; })
      .has_value();
}

class ChatFlooder {
 public:
  ChatFlooder(const std::string& senderHome, uint32_t toUid, int chats, size_t chatBytes) {
    connected_ = ConnectToService(link_, senderHome);
    if (!connected_) return;
    reader_ = std::thread([this] {
      while (!stop_ && link_.Receive(1000).has_value()) {
      }
    });
    writer_ = std::thread([this, toUid, chats, chatBytes] {
      const std::string filler(chatBytes, 'x');
      for (int i = 0; i < chats && !stop_; ++i) {
        const std::string chat = std::to_string(i) + " " + filler.substr(0, chatBytes - std::to_string(i).size() - 1);
        if (!link_.SendCommand("<Cmd>MSG</Cmd>\n<SID>0</SID>\n<MSGTYPE>Chat</MSGTYPE>\n<UID>" + std::to_string(toUid) +
                               "</UID>\n<MSG>" + chat + "</MSG>\n"))
          break;
        sent_ = i + 1;
      }
    });
  }
  ~ChatFlooder() {
    stop_ = true;
    if (writer_.joinable()) writer_.join();
    // Ends the reader's wait.
    ::shutdown(link_.Fd(), SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
  }
  ChatFlooder(const ChatFlooder&) = delete;
  ChatFlooder& operator=(const ChatFlooder&) = delete;

  bool Connected() const { return connected_; }
  // The chats handed to the service so far.
  int Sent() const { return sent_; }

 private:
  commandtest::LinkClient link_;
  bool connected_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> sent_{0};
  std::thread reader_;
  std::thread writer_;
};

}  // namespace testsupport
