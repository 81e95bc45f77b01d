/*
 * Plays the serving side of the transfer protocol for tests, with faults and pauses that a test
 * can switch on. Serve runs one connection: it reads a frame, records it and passes it to Answer,
 * which replies from the configured files, sizes and errors and leaves block requests to
 * SendBlocks. Setters and serving code share their state under one mutex, and a condition variable
 * wakes connections waiting in a hold. The count of blocks sent covers all connections together,
 * so the drop and hold limits do too.
 */
#include "tests/service/scripted_uploader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "service/messages/length_frame.h"
#include "service/transfer/transfer_frame.h"

namespace {

// A body too short for the word reads as 0 instead of running past its end: with 4 bytes, offset 0
// gives the word and offset 4 gives 0.
uint32_t ReadU32(const std::string& body, size_t offset) {
  uint32_t value = 0;
  if (body.size() >= offset + 4) std::memcpy(&value, body.data() + offset, 4);
  return value;
}

bool Send(NetSocket& client, const OutFrame& frame) {
  return WriteFrame(client, frame.data.get(), frame.length) == static_cast<int>(frame.length);
}

}  // namespace

// A connection waiting in a hold must see stopping_ to leave it, so the flag is set and the
// waiters are woken before Stop. Stop is called here because the mutex, the maps and the other
// members Serve uses are gone by the time the base destructor runs.
ScriptedUploader::~ScriptedUploader() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  released_.notify_all();
  Stop();
}

// Counting starts over here: 2 lets two more blocks out and holds the third. DropAfterBlocks uses
// the same counter, so setting either limit restarts the count for both.
void ScriptedUploader::HoldAfterBlocks(uint32_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  holdAfter_ = count;
  blocksSent_ = 0;
}

void ScriptedUploader::ReleaseHold() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    holdAfter_ = 0;
    holdFiles_ = false;
    // Only silence is lifted; a server told to close at once goes on doing so.
    if (greeting_ == Greeting::kSilent) greeting_ = Greeting::kAnswer;
  }
  released_.notify_all();
}

void ScriptedUploader::HoldFileRequests(bool hold) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    holdFiles_ = hold;
  }
  released_.notify_all();
}

void ScriptedUploader::SetGreeting(Greeting greeting) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    greeting_ = greeting;
  }
  released_.notify_all();
}

void ScriptedUploader::AddFile(const std::string& remotePath, std::string bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  files_[remotePath] = std::move(bytes);
}

std::string ScriptedUploader::Bytes(const std::string& remotePath) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = files_.find(remotePath);
  return it == files_.end() ? std::string() : it->second;
}

// Only the FILE_SIZE answer changes. The path must still have been added with AddFile, and blocks
// are cut from its real bytes.
void ScriptedUploader::AnnounceSize(const std::string& remotePath, uint64_t size) {
  std::lock_guard<std::mutex> guard(lock_);
  announced_[remotePath] = size;
}

void ScriptedUploader::SetRefuse(bool refuse) {
  std::lock_guard<std::mutex> guard(lock_);
  refuse_ = refuse;
}

// The code is optional rather than 0 for none, so 0 can itself be required.
void ScriptedUploader::RequireCode(uint32_t code) {
  std::lock_guard<std::mutex> guard(lock_);
  requiredCode_ = code;
}

void ScriptedUploader::SetFileError(const std::string& remotePath, uint32_t code, const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (code == 0) {
    errors_.erase(remotePath);
  } else {
    errors_[remotePath] = {code, text};
  }
}

void ScriptedUploader::SetShortBlock(uint32_t block) {
  std::lock_guard<std::mutex> guard(lock_);
  shortBlock_ = block;
}

void ScriptedUploader::DropAfterBlocks(uint32_t count) {
  std::lock_guard<std::mutex> guard(lock_);
  dropAfter_ = count;
  blocksSent_ = 0;
}

std::vector<UploaderFrame> ScriptedUploader::Frames() {
  std::lock_guard<std::mutex> guard(lock_);
  return frames_;
}

std::vector<UploaderFrame> ScriptedUploader::Frames(uint8_t type) {
  std::vector<UploaderFrame> found;
  // Frames() takes the lock and returns a copy, so this overload must not hold the lock itself:
  // the mutex is not recursive.
  for (const UploaderFrame& frame : Frames()) {
    if (frame.type == type) found.push_back(frame);
  }
  return found;
}

std::vector<std::pair<uint32_t, uint32_t>> ScriptedUploader::BlockRequests(int connection) {
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  for (const UploaderFrame& frame : Frames(kFrameRequestBlocks)) {
    if (connection == 0 || frame.connection == connection)
      runs.emplace_back(ReadU32(frame.body, 0), ReadU32(frame.body, 4));
  }
  return runs;
}

std::vector<std::pair<uint32_t, uint32_t>> ScriptedUploader::ClientInfos() {
  std::vector<std::pair<uint32_t, uint32_t>> infos;
  for (const UploaderFrame& frame : Frames(kFrameClientInfo)) {
    infos.emplace_back(ReadU32(frame.body, 0), ReadU32(frame.body, 4));
  }
  return infos;
}

int ScriptedUploader::Connections() {
  std::lock_guard<std::mutex> guard(lock_);
  return connections_;
}

void ScriptedUploader::Serve(NetSocket& client) {
  int connection = 0;
  Greeting greeting = Greeting::kAnswer;
  {
    std::lock_guard<std::mutex> guard(lock_);
    connection = ++connections_;
    // The greeting is read once per connection; a later SetGreeting affects this one only by
    // ending a silence it is waiting in.
    greeting = greeting_;
  }
  if (greeting == Greeting::kCloseAtOnce) return;
  std::string openFile;
  for (;;) {
    std::unique_ptr<char[]> payload;
    const int length = ReadFrame(client, payload);
    TransferFrameView view;
    if (length <= 0 || !ParseTransferFrame(payload.get(), static_cast<size_t>(length), view)) return;
    const std::string body(reinterpret_cast<const char*>(view.body), view.bodyLength);
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Recorded before it is answered, so a test that has seen the answer finds the request in
      // Frames().
      frames_.push_back(UploaderFrame{view.type, body, connection});
    }
    if (greeting == Greeting::kSilent) {
      // The connection stays open and unanswered until the silence ends.
      std::unique_lock<std::mutex> guard(lock_);
      released_.wait(guard, [this] { return stopping_ || greeting_ != Greeting::kSilent; });
      // The end of the silence closes the connection without an answer; the client has to connect
      // again to get one.
      return;
    }
    if (!Answer(client, view.type, body, openFile)) return;
  }
}

bool ScriptedUploader::Answer(NetSocket& client, uint8_t type, const std::string& body, std::string& openFile) {
  switch (type) {
    case kFrameClientInfo: {
      std::lock_guard<std::mutex> guard(lock_);
      // A refusal does not end the connection: as after ACCEPT, Serve goes on reading if the frame
      // was sent.
      const bool refused = refuse_ || (requiredCode_ && ReadU32(body, 0) != *requiredCode_);
      return Send(client, MakeBareFrame(refused ? kFrameRefuse : kFrameAccept));
    }
    case kFrameRequestFile: {
      // Building the path from a C string cuts it at the first zero byte, so a terminator in the
      // body does not become part of the map key.
      const std::string path(body.c_str());
      std::unique_lock<std::mutex> guard(lock_);
      // The lookups come after the wait, so an error or file set during the hold decides the
      // answer.
      released_.wait(guard, [this] { return stopping_ || !holdFiles_; });
      if (stopping_) return false;
      auto error = errors_.find(path);
      if (error != errors_.end()) {
        Send(client, MakeErrorFrame(error->second.first, error->second.second));
        return false;
      }
      auto file = files_.find(path);
      if (file == files_.end()) {
        Send(client, MakeErrorFrame(kErrorFile, "no such file"));
        return false;
      }
      openFile = path;
      const auto announced = announced_.find(path);
      const uint64_t size = announced != announced_.end() ? announced->second : file->second.size();
      // The size travels as low word, then high word: 0x100000005 goes out as 5 and 1.
      return Send(client, MakeFileSizeFrame(static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32)));
    }
    case kFrameRequestBlocks:
      return SendBlocks(client, openFile, ReadU32(body, 0), ReadU32(body, 4));
    case kFrameStop:
      openFile.clear();
      return true;
    case kFrameClose:
      return false;
    default:
      return true;
  }
}

// Both ends are included: 2 to 4 sends three blocks, and first above last sends none and still
// succeeds. False tells Serve to close the connection.
bool ScriptedUploader::SendBlocks(NetSocket& client, const std::string& file, uint32_t first, uint32_t last) {
  for (uint32_t b = first; b <= last; ++b) {
    auto frame = std::make_unique<char[]>(kBlockFrameSize);
    std::memset(frame.get(), 0, kBlockFrameSize);
    uint32_t count = 0;
    {
      std::unique_lock<std::mutex> guard(lock_);
      released_.wait(guard, [this] { return stopping_ || holdAfter_ == 0 || blocksSent_ < holdAfter_; });
      if (stopping_) return false;
      // With a limit of 3 the third block still goes out, and the connection ends when a fourth is
      // due. A hold is waited out before this check.
      if (dropAfter_ != 0 && blocksSent_ >= dropAfter_) return false;
      auto it = files_.find(file);
      if (it == files_.end()) return false;
      const std::string& bytes = it->second;
      const uint64_t start = static_cast<uint64_t>(b) * kBlockSize;
      // A block past the end is still sent, with count 0. For a file of kBlockSize + 10 bytes,
      // block 1 carries 10 bytes and block 2 none; the rest of each frame stays zero.
      if (start < bytes.size()) {
        count = static_cast<uint32_t>(std::min<uint64_t>(kBlockSize, bytes.size() - start));
        std::memcpy(frame.get() + kFrameHeadSize + 8, bytes.data() + start, count);
      }
      // Only the announced count shrinks; the frame keeps its full length.
      if (b == shortBlock_ && count > 0) --count;
      ++blocksSent_;
    }
    FillBlockFrameHead(frame.get(), b, count);
    if (WriteFrame(client, frame.get(), kBlockFrameSize) != static_cast<int>(kBlockFrameSize)) return false;
  }
  return true;
}
