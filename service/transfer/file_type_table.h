#pragma once
// Maps a file name's extension to the type number that listings carry (1 pictures, 2 music,
// 3 video, ... 10 block-store files), from the comma lists of the setting "FileTypes".

#include <cstdint>
#include <map>
#include <string>

class FileTypeTable {
 public:
  // Fills the table from a "FileTypes" text: children "TypeN" holding comma lists. Only pieces
  // followed by a comma count, so the text after a list's last comma is not registered.
  void LoadFromText(const std::string& fileTypes);

  // The type number of a name: 0 without a "." or with more than four characters after the
  // last one, for unknown extensions and for numbers below 0 or of 255. A ".dat" of more than
  // 10,000,000 bytes (as a signed 32-bit size) counts as video.
  int Classify(const std::string& name, uint32_t size) const;

 private:
  std::map<std::string, int> types_;
};
