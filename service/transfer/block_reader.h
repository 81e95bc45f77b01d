#pragma once
// Reads a shared file block by block for one upload session and hands each block, framed as a
// BLOCK transfer frame, to the session's outgoing queue under its send limit. Used only from the
// session's own thread. Reads are pread at 64-bit offsets; frames leave in block order.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/clock.h"

// Where the reader's frames go (the upload session's connection).
class BlockFrameQueue {
 public:
  virtual ~BlockFrameQueue() = default;
  // Takes the frame and sleeps as long as the send limit asks. False when the connection takes
  // no more frames (it is closing): the frame is dropped and the run ends there.
  virtual bool QueueSendLimited(std::unique_ptr<char[]> frame, uint32_t length) = 0;
};

class BlockReader {
 public:
  explicit BlockReader(platform::Clock& clock) : clock_(clock) {}
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Opens path (GBK) for reading, closing a file still open; frames go to queue. False when the
  // file cannot be opened (the path copy is dropped then).
  bool Open(const std::string& path, BlockFrameQueue& queue);
  // The low word of the open file's size and its high word in high; 0 and 0 without a file.
  uint32_t GetFileSize(uint32_t& high) const;
  // Reads blocks first..last and queues one frame per block. False on a read failure, when the
  // file ends before the last block asked for, when the queue takes no more frames, or when no
  // file is open; frames of the blocks read before the failure are queued already. Each run
  // stands alone: a run that met the end of the file leaves later runs on the file unaffected. A block that starts at or after the end of the file
  // goes out with byte count 0 when it is the last one asked for.
  bool ReadRange(uint32_t first, uint32_t last);
  // Closes the file; the path copy stays.
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  time_t OpenedTime() const { return opened_; }
  // Bytes read from the current file (0 after Close).
  uint64_t BytesRead() const { return total_; }

 private:
  platform::Clock& clock_;
  int fd_ = -1;
  std::string path_;
  time_t opened_ = 0;
  BlockFrameQueue* queue_ = nullptr;
  uint64_t total_ = 0;
};
