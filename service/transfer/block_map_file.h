#pragma once
// The files of a partial download beside its target: the data file T + ".map", holding the
// file's bytes at their final offsets (gaps read as zeros), and the bitmap file T + ".blk", a run
// of 32-bit little-endian bitmap words without a header (words missing at the end read as 0).
//
// The bitmap file is given its full length of zero words when the data file is opened, and its
// words are then overwritten in place: marks are only ever added, and each reaches the file after
// the data it marks is on disk, so whatever part of a write a crash keeps marks only blocks that
// are there. (Older versions replaced the file through T + ".blk.new"; such a file left behind is
// removed.) Behind the words the bitmap file may hold a tail of the writer's (the digests of the
// blocks, BlockDigestTable), which this class reads and writes as bytes at offsets from its start.
// Paths are GBK texts; they are converted to the on-disk form once, when the stem is set.

#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Writes parts at offset of the file fd as pwritev does: the bytes written, or -1 with errno set.
// The service writes with the system's pwritev (SystemDataWrite); tests stand in a disk that
// fills up.
using DataWriteCall = std::function<ssize_t(int fd, const iovec* parts, int count, off_t offset)>;
ssize_t SystemDataWrite(int fd, const iovec* parts, int count, off_t offset);

class BlockMapFile {
 public:
  static constexpr const char* kDataSuffix = ".map";
  static constexpr const char* kBitmapSuffix = ".blk";
  static constexpr const char* kBitmapTempSuffix = ".blk.new";

  BlockMapFile() = default;
  ~BlockMapFile();
  BlockMapFile(const BlockMapFile&) = delete;
  BlockMapFile& operator=(const BlockMapFile&) = delete;

  // T for a target in folder (ending in its separator) named name: the folder as it is and the
  // name cut, at a whole character, so that on disk the name with ".blk.new" fits a file name
  // (255 bytes). Ordinary names are kept whole.
  static std::string StemFor(const std::string& folder, const std::string& name);
  enum class Capacity {
    kFits,
    kTooLarge,  // more than the file system's largest file
    kNoSpace,   // more than its free space plus what the data file already holds
  };
  // Whether a file of size bytes can be downloaded into folder, where the data file already
  // holds allocated bytes; why says what does not fit.
  static Capacity CheckCapacity(const std::string& folder, uint64_t size, uint64_t allocated, std::string& why);

  // False when the stem does not convert to an on-disk path.
  bool SetStem(const std::string& stem);
  const std::string& DataPath() const { return dataPath_; }
  const std::string& BitmapPath() const { return bitmapPath_; }

  // Both files can be opened for reading: the download resumes.
  bool CanResume() const;
  // Length and allocated bytes of the data file (0 when it is missing).
  uint64_t DataLength() const;
  uint64_t DataAllocated() const;
  // The holes of the data file, [start, end) byte ranges nothing was ever written to (they read
  // as zeros), as the file system reports them; none when it cannot tell.
  std::vector<std::pair<uint64_t, uint64_t>> DataHoles() const;
  struct StoredBitmap {
    std::vector<uint32_t> words;
    std::string tailHead;  // the first bytes after maxWords words, at most as many as asked for
    bool longer = false;   // the file holds more than the words and the tail may
  };
  // Reads whole words from the start of the bitmap file, at most maxWords of them, and the first
  // headBytes bytes of the tail behind maxWords words; longer is set when the file holds more
  // than maxWords words and a tail of maxTail bytes. False when it cannot be opened.
  bool ReadBitmap(size_t maxWords, uint64_t maxTail, size_t headBytes, StoredBitmap& stored) const;
  // A fresh start: drops an old bitmap first (so it can never describe the new data file), then
  // creates an empty data file and an empty bitmap file.
  bool CreateFresh();

  // Opens the existing data file for reading and writing, and the bitmap file (made when
  // missing, extended with zeros to bitmapWords words and a tail of tailBytes when shorter) for
  // writing in place.
  bool OpenData(size_t bitmapWords, uint64_t tailBytes = 0);
  bool IsDataOpen() const { return dataFd_ >= 0; }
  // How data writes reach the disk (SystemDataWrite unless set).
  void SetDataWrite(DataWriteCall write) { write_ = std::move(write); }
  // Writes count bytes at offset. 0 when every byte went, else the error number of the failure
  // (ENOSPC for a full disk).
  int WriteData(uint64_t offset, const uint8_t* data, uint32_t count);
  // Writes the parts one after the other from offset on, in as few calls as the system allows;
  // the result as above.
  int WriteData(uint64_t offset, std::vector<iovec> parts);
  // fdatasync of the data file (errno tells why it failed).
  bool SyncData();
  // Writes these words at word firstWord onwards of the bitmap file, in place (errno tells why
  // it failed).
  bool WriteBitmapWords(size_t firstWord, const std::vector<uint32_t>& words);
  // fdatasync of the bitmap file.
  bool SyncBitmap();
  // Reads count bytes of the data file at offset; false when they are not all there.
  bool ReadData(uint64_t offset, uint8_t* out, size_t count) const;
  // The tail behind the words of the open bitmap file: reads (false when the bytes are not all
  // there), writes in place (errno tells why it failed), and empties it to tailBytes of zeros.
  bool ReadTail(uint64_t offset, uint8_t* out, size_t count) const;
  bool WriteTail(uint64_t offset, const uint8_t* data, size_t count);
  bool ResetTail(uint64_t tailBytes);
  // Closes the data and the bitmap file.
  void CloseData();

  // Renames the data file onto the target (GBK path), replacing an existing file.
  bool MoveDataOnto(const std::string& target);
  void RemoveBitmap();
  void RemoveData();

 private:
  std::string dataPath_;    // GBK
  std::string bitmapPath_;  // GBK
  std::string nativeData_;  // on disk
  std::string nativeBitmap_;
  std::string nativeBitmapTemp_;
  int dataFd_ = -1;
  int bitmapFd_ = -1;
  uint64_t tailStart_ = 0;  // the byte where the open bitmap file's tail begins
  DataWriteCall write_ = SystemDataWrite;
};
