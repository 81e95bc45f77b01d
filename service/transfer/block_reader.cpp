#include "service/transfer/block_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/file_system.h"
#include "service/transfer/transfer_frame.h"

BlockReader::~BlockReader() { Close(); }

bool BlockReader::Open(const std::string& path, BlockFrameSink& sink) {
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
  sink_ = &sink;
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
  if (fd_ < 0 || sink_ == nullptr) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  for (uint64_t block = first; block <= last; ++block) {
    const uint64_t offset = block * kBlockSize;
    const uint32_t count = offset < size ? static_cast<uint32_t>(std::min<uint64_t>(size - offset, kBlockSize)) : 0;
    if (count == 0 && block != last) return false;  // the file ended before the range did
    char head[kBlockFrameHeadSize];
    FillBlockHead(head, static_cast<uint32_t>(block), count);
    // Behind the data: the rest of the 60,000 bytes and the 4 spare bytes, all zero.
    const uint32_t zeroTail = kBlockSize - count + 4;
    if (!sink_->SendBlockFrame(head, fd_, offset, count, zeroTail, block == last)) return false;
    total_ += count;
  }
  return true;
}

void BlockReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  total_ = 0;
}
