#include "ui/core/skin_colors.h"

#include <utility>

#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"

namespace {

// The value of the element named tag: from its first open tag to the block's last close tag of
// that name. Nothing when the open tag is missing.
bool ElementValue(const std::string& text, const std::string& tag, std::string& value) {
  if (text.find("<" + tag + ">") == std::string::npos) return false;
  value = uixml::XmlGetValue(text, tag);
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The low 8 bits of a decimal number written with an optional sign and surrounding blanks.
bool LowByteOfDecimal(const std::string& text, int& value) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == end) return false;
  unsigned low = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    low = (low * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFF;
  }
  value = static_cast<int>(negative ? (256 - low) & 0xFF : low);
  return true;
}

}  // namespace

bool ReadSkinColor(COLORREF* entry, const std::string& block, const std::string& key) {
  int rgb[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    std::string text;
    if (!ElementValue(block, key + static_cast<char>('1' + i), text)) return false;
    if (!LowByteOfDecimal(text, rgb[i])) return false;
  }
  *entry = MakeColorRef(rgb[0], rgb[1], rgb[2]);
  return true;
}

SkinColorTable ParseSkinColorTable(const std::string& fileText, SkinKind kind) {
  const SkinColorTable builtIn = BuiltInSkinColors(kind);
  std::string block;
  if (!ElementValue(fileText, SkinBlockName(kind), block) || block.empty()) return builtIn;

  SkinColorTable table = builtIn;
  for (int entry = 0; entry < kSkinColorCount; ++entry) {
    if (const char* key = SkinColorKey(entry, kind)) ReadSkinColor(&table[entry], block, key);
  }
  // The link colours and the odd-row colour are not taken from the file.
  table[kUrlTextColor] = builtIn[kUrlTextColor];
  table[kUrlBkColor] = builtIn[kUrlBkColor];
  table[kListOddRowColor] = FixedOddRowColor(kind);
  return table;
}

SkinColors::SkinColors(std::string installDir) : installDir_(std::move(installDir)) {}

const SkinColorTable* SkinColors::LoadSkinColors(std::string skinName) {
  const int k = static_cast<int>(SkinKindFromName(skinName));
  if (!loaded_[k]) {
    const std::string path = platform::JoinPath(installDir_, std::string("Doc\\skinControl.") + "vrx");
    tables_[k] = ParseSkinColorTable(ReadTextFile(path), static_cast<SkinKind>(k));
    loaded_[k] = true;
  }
  return &tables_[k];
}
