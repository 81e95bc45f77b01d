#pragma once
// A downloading peer played by a test: one TCP link to a file server (or accepted from one that
// connects back), frames sent as the test says and every frame the uploader sends read back with
// a real-time bound, so a fault fails the test instead of hanging it.

#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/messages/length_frame.h"
#include "service/messages/net_socket.h"
#include "service/transfer/transfer_frame.h"

namespace uploadtest {

// One frame from the uploader, decoded as far as its type says.
struct ReceivedFrame {
  uint8_t type = 0;
  std::vector<uint8_t> body;
  uint32_t code = 0;      // ERROR
  std::string text;       // ERROR
  uint32_t sizeLow = 0;   // FILE_SIZE
  uint32_t sizeHigh = 0;  // FILE_SIZE
  uint32_t block = 0;     // BLOCK
  uint32_t count = 0;     // BLOCK
  std::string data;       // BLOCK: the count bytes of data
};

class ScriptedDownloader {
 public:
  // Connects to 127.0.0.1:port with a socket waiting on clock; receiveBuffer, when not 0, is set
  // before the connect.
  ScriptedDownloader(uint16_t port, platform::Clock& clock, int receiveBuffer = 0)
      : socket_(std::make_unique<NetSocket>(clock)) {
    EXPECT_TRUE(socket_->CreateTcp());
    if (receiveBuffer > 0) {
      setsockopt(socket_->Handle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    EXPECT_EQ(socket_->ConnectTo("127.0.0.1", port), 0);
  }
  // Takes a connection the uploader opened towards the test.
  explicit ScriptedDownloader(std::unique_ptr<NetSocket> accepted) : socket_(std::move(accepted)) {}

  uint16_t LocalPort() { return socket_->GetSockName().HostPort(); }

  void Send(const OutFrame& frame) {
    ASSERT_EQ(WriteFrame(*socket_, frame.data.get(), frame.length), static_cast<int>(frame.length));
  }
  void SendClientInfo(uint32_t checkWord, uint32_t uid) { Send(MakeClientInfoFrame(checkWord, uid)); }
  void RequestFile(const std::string& path) { Send(MakeRequestFileFrame(path)); }
  void RequestBlocks(uint32_t first, uint32_t last) { Send(MakeRequestBlocksFrame(first, last)); }
  void SendBare(TransferFrameType type) { Send(MakeBareFrame(type)); }

  // The next frame within waitMs of real time; none when none came or the link ended.
  std::optional<ReceivedFrame> Next(int waitMs = 10000) {
    pollfd ready{socket_->Handle(), POLLIN, 0};
    if (::poll(&ready, 1, waitMs) <= 0) return std::nullopt;
    std::unique_ptr<char[]> payload;
    const int length = ReadFrame(*socket_, payload);
    if (length <= 0) return std::nullopt;
    TransferFrameView view;
    if (!ParseTransferFrame(payload.get(), static_cast<size_t>(length), view)) {
      ADD_FAILURE() << "malformed frame of " << length << " bytes";
      return std::nullopt;
    }
    ReceivedFrame frame;
    frame.type = view.type;
    frame.body.assign(view.body, view.body + view.bodyLength);
    if (view.type == kFrameError) {
      EXPECT_TRUE(ReadErrorBody(view, frame.code, frame.text));
    } else if (view.type == kFrameFileSize) {
      EXPECT_TRUE(ReadFileSizeBody(view, frame.sizeLow, frame.sizeHigh));
    } else if (view.type == kFrameBlock) {
      BlockRecord record;
      EXPECT_TRUE(ReadBlockBody(view, record));
      frame.block = record.number;
      frame.count = record.count;
      frame.data.assign(reinterpret_cast<const char*>(record.data), record.count);
    }
    return frame;
  }

  // The next frame, which must be of that type.
  ReceivedFrame Expect(uint8_t type) {
    std::optional<ReceivedFrame> frame = Next();
    if (!frame) {
      ADD_FAILURE() << "no frame of type " << int(type);
      return ReceivedFrame();
    }
    EXPECT_EQ(frame->type, type) << "error text: " << frame->text;
    return *frame;
  }

  // True when the uploader closed the link (after any frames still on the way) within waitMs.
  bool Closed(int waitMs = 10000) {
    for (;;) {
      pollfd ready{socket_->Handle(), POLLIN, 0};
      if (::poll(&ready, 1, waitMs) <= 0) return false;
      char byte = 0;
      const ssize_t got = ::recv(socket_->Handle(), &byte, 1, MSG_DONTWAIT);
      if (got <= 0) return true;
    }
  }

 private:
  std::unique_ptr<NetSocket> socket_;
};

}  // namespace uploadtest
