#pragma once
// One directory entry of a listing, written for peers as one RI element.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "common/dir_iterator.h"
#include "common/md5.h"
#include "service/transfer/file_type_table.h"

class FileNameClassifier;

constexpr uint32_t kFolderType = 128;
// The block-store files (".map", ".blk"): never listed.
constexpr uint32_t kBlockStoreType = 10;

class FileInfo {
 public:
  FileInfo() = default;
  // Shares one owner, type table and file-name classifier among the entries of a listing (a null
  // classifier gives every file kind 0).
  FileInfo(uint32_t ownerId, std::shared_ptr<const FileTypeTable> types,
           const FileNameClassifier* classifier = nullptr);

  // Fills name, folders, extension, size, type and time from a walked entry (the digest is left
  // as it is). Folders have size 0.
  void SetFromDirEntry(const DirEntry& entry, const std::string& localFolder, const std::string& virtualFolder);
  // The quick digest of the file localFolder/name into digest; the sample form is chosen by the
  // listed size (sizeLow - sizeHigh of 4,100 or more takes the first and last 2,048 bytes).
  // Folders and files that cannot be read leave it unchanged.
  void ComputeDigest();
  // The text a file-type module would give for the file; no such modules exist.
  std::string GetDescription() const { return {}; }
  // The RI element followed by CR LF.
  std::string ToXml() const;

  void SetSize(uint64_t size);
  uint64_t Size() const { return (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow; }

  uint32_t ownerId = 0;
  std::string name;
  std::string virtualFolder;
  std::string extension;
  uint32_t type = 0;
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  MD5Digest digest;
  struct tm time {};
  std::string localFolder;
  std::shared_ptr<const FileTypeTable> types;
  const FileNameClassifier* classifier = nullptr;
};

// The broken-down local time of a time stamp (weekday and day of year 0, daylight flag -1).
struct tm LocalTimeOf(time_t when);
