#include "service/transfer/block_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "service/transfer/transfer_frame.h"

BlockReader::~BlockReader() { Close(); }

bool BlockReader::Open(const std::string& path, BlockFrameQueue& queue) {
  path_ = path;
  opened_ = clock_.WallSeconds();
  Close();
  // A FIFO or a device in a shared folder must not hold the session up: only regular files are
  // served.
  uint64_t size = 0;
  fd_ = platform::OpenRegularFile(path, size);
  if (fd_ < 0) {
    path_.clear();
    return false;
  }
  queue_ = &queue;
  return true;
}

uint32_t BlockReader::GetFileSize(uint32_t& high) const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    high = 0;
    return 0;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  high = static_cast<uint32_t>(size >> 32);
  return static_cast<uint32_t>(size);
}

bool BlockReader::ReadRange(uint32_t first, uint32_t last) {
  if (fd_ < 0 || queue_ == nullptr) return false;
  for (uint64_t block = first; block <= last; ++block) {
    // Only the bytes past the data read are cleared: the rest is overwritten.
    auto frame = std::make_unique_for_overwrite<char[]>(kBlockFrameSize);
    char* data = frame.get() + kFrameHeadSize + 8;
    const uint64_t offset = block * kBlockSize;
    uint32_t got = 0;
    while (got < kBlockSize) {
      const ssize_t n = ::pread(fd_, data + got, kBlockSize - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      got += static_cast<uint32_t>(n);
    }
    if (got == 0 && block != last) return false;  // the file ended before the range did
    std::memset(data + got, 0, kBlockSize - got);
    FillBlockFrameHead(frame.get(), static_cast<uint32_t>(block), got);
    if (!queue_->QueueSendLimited(std::move(frame), kBlockFrameSize)) return false;
    total_ += got;
  }
  return true;
}

void BlockReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  total_ = 0;
}
