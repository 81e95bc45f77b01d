#pragma once
// The files of a partial download beside its target: the data file T + ".map", holding the
// file's bytes at their final offsets (gaps read as zeros), and the bitmap file T + ".blk", a run
// of 32-bit little-endian bitmap words without a header (words missing at the end read as 0).
//
// The bitmap is replaced whole and atomically (T + ".blk.new", flushed, renamed over ".blk"), so
// a crash at any moment leaves either the old or the new bitmap. Paths are GBK texts; they are
// converted to the on-disk form once, when the stem is set.

#include <cstdint>
#include <string>
#include <vector>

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
  // Reads whole words from the start of the bitmap file, at most maxWords of them; longer is set
  // when the file holds more than maxWords words. False when it cannot be opened.
  bool ReadBitmap(size_t maxWords, std::vector<uint32_t>& words, bool& longer) const;
  // A fresh start: drops an old bitmap first (so it can never describe the new data file), then
  // creates an empty data file and an empty bitmap file.
  bool CreateFresh();

  // Opens the existing data file for writing.
  bool OpenData();
  bool IsDataOpen() const { return dataFd_ >= 0; }
  // Writes count bytes at offset (pwrite, repeated until all went).
  bool WriteData(uint64_t offset, const uint8_t* data, uint32_t count);
  // fdatasync of the data file.
  bool SyncData();
  // Replaces the bitmap file atomically with these words.
  bool WriteBitmap(const std::vector<uint32_t>& words);
  void CloseData();

  // Renames the data file onto the target (GBK path), replacing an existing file.
  bool MoveDataOnto(const std::string& target);
  void RemoveBitmap();
  void RemoveData();

 private:
  std::string dataPath_;        // GBK
  std::string bitmapPath_;      // GBK
  std::string nativeData_;      // on disk
  std::string nativeBitmap_;
  std::string nativeBitmapTemp_;
  int dataFd_ = -1;
};
