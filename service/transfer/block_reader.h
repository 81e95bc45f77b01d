#pragma once
// Reads a shared file block by block for one upload session and hands each block, framed as a
// BLOCK transfer frame, to the session's connection under its send limit. Used only from the
// session's own thread. The reader frames and checks; the connection moves the bytes straight
// from the file (no copy through a buffer of this process), so the reader checks that the file
// covers a block before its frame's head goes out. Frames leave in block order.

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/clock.h"

// Where the reader's frames go (the upload session's connection).
class BlockFrameSink {
 public:
  virtual ~BlockFrameSink() = default;
  // Sends one frame: the kBlockFrameHeadSize bytes of head (frame head, block number, byte count), then count
  // bytes of the file fd from offset, then zeroTail zero bytes; last: no further frame of the
  // run follows. Sleeps as long as the send limit asks. False when the frame did not go whole
  // (the link is broken then) or the connection takes no more frames (it is closing): the run
  // ends there.
  virtual bool SendBlockFrame(const char* head, int fd, uint64_t offset, uint32_t count, uint32_t zeroTail,
                              bool last) = 0;
};

class BlockReader {
 public:
  explicit BlockReader(platform::Clock& clock) : clock_(clock) {}
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Opens path (GBK) for reading, closing a file still open; frames go to sink. False when the
  // file cannot be opened (the path copy is dropped then).
  bool Open(const std::string& path, BlockFrameSink& sink);
  // The low word of the open file's size and its high word in high; 0 and 0 without a file.
  uint32_t GetFileSize(uint32_t& high) const;
  // Sends blocks first..last, one frame per block. False when the file ends before the last block
  // asked for (found before that block's frame goes out), when a frame did not go whole or the
  // connection takes no more frames, or when no file is open; the frames of the blocks before
  // went out. Each run stands alone: a run that met the end of the file leaves later runs on the
  // file unaffected. A block that starts at or after the end of the file goes out with byte count
  // 0 when it is the last one asked for.
  bool ReadRange(uint32_t first, uint32_t last);
  // Closes the file; the path copy stays.
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  time_t OpenedTime() const { return opened_; }
  // Bytes sent from the current file (0 after Close).
  uint64_t BytesRead() const { return total_; }

 private:
  platform::Clock& clock_;
  int fd_ = -1;
  std::string path_;
  time_t opened_ = 0;
  BlockFrameSink* sink_ = nullptr;
  uint64_t total_ = 0;
};
