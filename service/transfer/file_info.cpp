/*
 * Describes one file or folder of a user and writes it as an XML element. SetFromDirEntry fills
 * the name, folders, size, type and time; ComputeDigest relies on those and must come after it,
 * and ToXml writes whatever the fields hold at that moment.
 */
#include "service/transfer/file_info.h"

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/foundation/file_name_classifier.h"
#include "service/transfer/file_quick_digest.h"

using namespace svcxml;

struct tm LocalTimeOf(time_t when) {
  struct tm broken {};
  localtime_r(&when, &broken);
  // Weekday and day of year are zeroed rather than kept, and -1 leaves daylight saving for mktime
  // to work out.
  broken.tm_wday = 0;
  broken.tm_yday = 0;
  broken.tm_isdst = -1;
  return broken;
}

FileInfo::FileInfo(uint32_t owner, std::shared_ptr<const FileTypeTable> typeTable,
                   const FileNameClassifier* nameClassifier)
    : ownerId(owner), types(std::move(typeTable)), classifier(nameClassifier) {}

void FileInfo::SetSize(uint64_t size) {
  sizeLow = static_cast<uint32_t>(size);
  sizeHigh = static_cast<uint32_t>(size >> 32);
}

void FileInfo::SetFromDirEntry(const DirEntry& entry, const std::string& local, const std::string& virtualPath) {
  name = entry.name;
  virtualFolder = virtualPath;
  localFolder = local;
  const size_t dot = name.rfind('.');
  // Takes what follows the last dot: a.tar.gz gives gz, a name ending in a dot gives an empty
  // text.
  extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  SetSize(entry.isDirectory ? 0 : entry.size);
  if (entry.isDirectory) {
    type = kFolderType;
  } else {
    type = types ? static_cast<uint32_t>(types->Classify(name, sizeLow)) : 0;
  }
  time = LocalTimeOf(entry.modified);
}

void FileInfo::ComputeDigest() {
  if (type == kFolderType) return;
  const bool sampled = sizeLow - sizeHigh >= kQuickDigestSample;
  // Joined by hand: a GBK name may hold the byte of "\" inside a character.
  ComputeQuickDigest(localFolder.empty() ? name : localFolder + "/" + name, sampled, digest);
}

std::string FileInfo::ToXml() const {
  std::string children;
  children += XmlMakeElement("RU", IntToString(static_cast<int32_t>(ownerId)));
  children += XmlMakeElement("RN", name);
  children += XmlMakeElement("RP", virtualFolder);
  children += XmlMakeElement("RE", extension);
  children += XmlMakeElement("RT", IntToString(static_cast<int32_t>(type)));
  children += XmlMakeElement("SL", UIntToString(sizeLow));
  children += XmlMakeElement("SH", UIntToString(sizeHigh));
  // An empty file has no digest element; folders get none either, as SetFromDirEntry sets their
  // size to 0.
  if (sizeLow != 0 || sizeHigh != 0) children += XmlMakeElement("M", digest.ToHex());
  children += XmlMakeElement("T", FormatTimeText(time));
  children += XmlMakeElement("D", GetDescription());
  if (type != kFolderType) {
    // Without a classifier the kind is 0; folders carry no FT element at all.
    const int kind = classifier != nullptr ? classifier->Classify(name) : 0;
    children += XmlMakeElement("FT", UIntToString(static_cast<uint32_t>(kind)));
  }
  return XmlMakeElement("RI", children) + "\r\n";
}
