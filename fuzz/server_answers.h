#pragma once
// The length-frame reader and the answer texts of the TCP servers the service talks to: a received
// byte stream is cut into frames as a connection's reader and the clients' answer read take them,
// and every frame's text is read the way the user-server, log-in, seed-server and version-server
// clients read their answers. For the fuzz target and the test that replays its seeds.
//
// An input is one shape byte, then the stream. The shape byte: bits 0-3 the most bytes one
// receive gives (0: no limit), bits 4-5 how the stream ends (0 and 3: closed, 1: an error, 2: an
// interrupted receive).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "devnet/update_signing.h"
#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "service/command/update_check.h"
#include "service/command/version_protocol.h"
#include "service/foundation/login_answer.h"
#include "service/messages/length_frame.h"
#include "service/messages/net_socket.h"
#include "service/node/m_peer2_seed_svr.h"
#include "service/node/server_exchange.h"

// A connected socket whose peer sent the given bytes and then ended the stream.
class MemoryStreamSocket : public NetSocket {
 public:
  MemoryStreamSocket(platform::Clock& clock, const uint8_t* data, size_t size, uint8_t shape)
      : NetSocket(clock), data_(data), size_(size), piece_(shape & 0x0F), end_((shape >> 4) & 3) {}

  int Receive(void* buffer, int size) override {
    if (size < 0) return -1;
    if (at_ == size_) return end_ == 1 ? -1 : end_ == 2 ? kInterrupted : 0;
    size_t n = std::min(static_cast<size_t>(size), size_ - at_);
    if (piece_ != 0) n = std::min(n, piece_);
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return static_cast<int>(n);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  size_t piece_;
  int end_;
};

// Every answer text reader on one text; how many of them found something.
inline size_t ReadServerAnswerText(const std::string& text) {
  using namespace svcxml;
  size_t found = 0;
  // The user server: a refusal, or the value the account request asked for.
  for (const char* tag : {"Err", "Success", "Question", "Password", "UID", "USERS"}) {
    if (XmlFindElement(text, tag) || !XmlGetValue(text, tag).empty()) ++found;
  }
  StringToUInt(XmlGetValue(text, "UID"));

  // The log-in: the card unscrambled with the stored password, and the last points time.
  const Keys keys = DefaultKeys();
  const TextCodec codec(keys.codecKey);
  const SignedCard card = CardOfLoginAnswer(text, codec.Encode("password"), codec);
  FuzzCheck(card.Nickname().size() <= 24 && card.Email().size() <= 128, "card texts stay inside their fields");
  if (card.UserId() != 0 || card.HasValidCheck(CardCheck(keys.cardCheck))) ++found;
  StringToUInt(XmlGetValue(text, "LastAccountTime"));

  // The seed server.
  found += SeedUrlsOf(text).size();
  std::string publishUid, fileName, md5, fileSize, describe;
  bool directory = false;
  MPeer2SeedSvr::ReadSeedInfo(text, publishUid, fileName, md5, fileSize, directory, describe);

  // The version server: the new version, and the signed list of update files, both as it came
  // and signed with the stand-in's key so that the list itself gets read.
  if (!VersionProtocol::NewVersionOf(text).empty()) ++found;
  std::vector<UpdateFile> files;
  const std::string version = "601";
  std::string signedText;  // a list without "Files" is refused before its signature is looked at
  if (XmlFindElement(text, "Files")) {
    signedText = XmlMakeElement("Sign", SignUpdateText(UpdateSignedText(version, XmlGetValue(text, "Files")),
                                                       kStandInVersionKey)) +
                 text;
  }
  static const std::string publicKey = UpdatePublicKeyOf(kStandInVersionKey);
  for (const std::string& answer : {text, signedText}) {
    if (VersionProtocol::ReadFileList(answer, version, publicKey, files) != UpdateListCheck::kVerified) {
      FuzzCheck(files.empty(), "a refused file list leaves no files");
      continue;
    }
    FuzzCheck(!files.empty(), "a verified file list names a file");
    for (const UpdateFile& file : files) {
      FuzzCheck(IsPlainUpdateFileName(file.name) && file.sha256.size() == 64, "a listed file is plain and digested");
    }
    found += files.size();
  }
  return found;
}

// Reads the stream as a connection's reader does (frames until one fails) and as a client's answer
// read does (one frame, with the seed client's extra reads); every frame's text goes through the
// answer readers. The number of frames read and findings.
inline size_t FeedServerAnswers(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t shape = data[0];
  ++data;
  --size;
  size_t read = 0;
  platform::Clock clock;
  {
    MemoryStreamSocket socket(clock, data, size, shape);
    size_t consumed = 0;
    for (;;) {
      std::unique_ptr<char[]> frame;
      const int length = ReadFrame(socket, frame);
      if (length <= 0) break;
      consumed += 4 + static_cast<size_t>(length);
      FuzzCheck(consumed <= size && length <= static_cast<int>(kMaxFrameLength),
                "a frame is no longer than the stream");
      FuzzCheck(frame[static_cast<size_t>(length)] == '\0', "a frame ends in a zero byte");
      ++read;
      read += ReadServerAnswerText(std::string(frame.get()));
    }
  }
  {
    MemoryStreamSocket socket(clock, data, size, shape);
    std::string answer;
    if (ReadAnswerText(socket, answer, 20)) {
      FuzzCheck(answer.find('\0') == std::string::npos, "an answer text stops at its zero byte");
      ++read;
    }
  }
  return read;
}
