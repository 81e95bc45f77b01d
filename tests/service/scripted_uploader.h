#pragma once
// A peer's file server for tests, speaking the transfer protocol on 127.0.0.1: ACCEPT (or REFUSE,
// also for a check word other than the admission code it was told to require) to CLIENT_INFO, FILE_SIZE (or a set
// ERROR) to REQUEST_FILE, one BLOCK per block asked for, and the end of the connection on CLOSE. It records every frame
// it receives, and can send a block short, drop the connection after a number of blocks, close connections as soon as
// it accepts them, or leave CLIENT_INFO unanswered.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devnet/tcp_stand_in.h"

struct UploaderFrame {
  uint8_t type = 0;
  std::string body;
  int connection = 0;  // 1 for the first connection served
};

class ScriptedUploader : public TcpStandIn {
 public:
  ScriptedUploader() : TcpStandIn("uploader") {}
  ~ScriptedUploader() override;

  void AddFile(const std::string& remotePath, std::string bytes);
  // The bytes of the file at the path; empty when there is none.
  std::string Bytes(const std::string& remotePath);
  // FILE_SIZE of the path announces this size, whatever bytes it holds.
  void AnnounceSize(const std::string& remotePath, uint64_t size);
  void SetRefuse(bool refuse);
  // CLIENT_INFO is accepted only with this check word (the code a queue admission carried).
  void RequireCode(uint32_t code);
  // REQUEST_FILE of the path is answered with this error (code 0: no error any more).
  void SetFileError(const std::string& remotePath, uint32_t code, const std::string& text);
  // Block b goes out one byte short (and so not as the file's last block).
  void SetShortBlock(uint32_t block);
  // The connection ends after this many BLOCK frames in all (0: never).
  void DropAfterBlocks(uint32_t count);
  // After this many BLOCK frames in all the uploader sends nothing until ReleaseHold (or Stop).
  void HoldAfterBlocks(uint32_t count);
  void ReleaseHold();
  // While held, REQUEST_FILE is answered only once the hold ends.
  void HoldFileRequests(bool hold);
  // How a new connection is met: answered, closed at once, or read and left unanswered (until
  // another greeting is set or ReleaseHold).
  enum class Greeting { kAnswer, kCloseAtOnce, kSilent };
  void SetGreeting(Greeting greeting);

  std::vector<UploaderFrame> Frames();
  // The received frames of one type.
  std::vector<UploaderFrame> Frames(uint8_t type);
  // The (first, last) pairs of the REQUEST_BLOCKS received (on one connection, or on all for 0).
  std::vector<std::pair<uint32_t, uint32_t>> BlockRequests(int connection = 0);
  // The two words of the CLIENT_INFO frames received.
  std::vector<std::pair<uint32_t, uint32_t>> ClientInfos();
  int Connections();

 protected:
  void Serve(NetSocket& client) override;

 private:
  // Answers one frame; false when the connection ends.
  bool Answer(NetSocket& client, uint8_t type, const std::string& body, std::string& openFile);
  bool SendBlocks(NetSocket& client, const std::string& file, uint32_t first, uint32_t last);

  std::mutex lock_;
  std::condition_variable released_;
  std::map<std::string, std::string> files_;
  std::map<std::string, uint64_t> announced_;
  std::map<std::string, std::pair<uint32_t, std::string>> errors_;
  bool refuse_ = false;
  std::optional<uint32_t> requiredCode_;
  uint32_t shortBlock_ = 0xFFFFFFFFu;
  uint32_t dropAfter_ = 0;
  uint32_t holdAfter_ = 0;
  bool holdFiles_ = false;
  Greeting greeting_ = Greeting::kAnswer;
  bool stopping_ = false;
  uint32_t blocksSent_ = 0;
  int connections_ = 0;
  std::vector<UploaderFrame> frames_;
};
