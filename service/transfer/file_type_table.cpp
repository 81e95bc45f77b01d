/*
 * Turns the setting's comma lists into a map from extension to type number, which a file name's
 * ending is then looked up in.
 */
#include "service/transfer/file_type_table.h"

#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

namespace {

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void FileTypeTable::LoadFromText(const std::string& fileTypes) {
  types_.clear();
  std::string tag, value;
  size_t pos = 0;
  while (XmlSplitChildren(fileTypes, tag, value, pos)) {
    // "Type10" gives 10: the number starts at the tag's fifth character.
    const int type = tag.size() > 4 ? static_cast<int>(StringToUInt(tag.substr(4))) : 0;
    size_t start = 0;
    for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1) {
      // For "jpg,,gif," the empty piece is skipped; an extension named again in a later list takes
      // that list's number.
      if (comma > start) types_[value.substr(start, comma - start)] = type;
    }
  }
}

int FileTypeTable::Classify(const std::string& name, uint32_t size) const {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot - 1 > 4) return 0;
  // Only the name is lowered, not the table's keys, so an extension matches only when the setting
  // writes it in lower case.
  const std::string extension = LowerAscii(name.substr(dot + 1));
  int type = 0;
  const auto found = types_.find(extension);
  if (found != types_.end() && found->second >= 0 && found->second != 255) type = found->second;
  // A number found in the table for "dat" wins over this rule. A size of 3,000,000,000 turns
  // negative here and stays 0.
  if (type == 0 && extension == "dat" && static_cast<int32_t>(size) > 10000000) type = 3;
  return type;
}
