/*
 * Builds a two-level folder path from a 32-character hex digest, each half folded to a two-digit
 * folder name, so equal digests share a folder.
 */
#include "ui/core/digest_folder.h"

#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "ui/core/percent_pairs.h"

namespace {

// The two folded digits of the 16 characters from first on; "" when one is not a digit.
std::string FoldHalf(const std::string& text, size_t first) {
  static const char kDigits[] = "0123456789abcdef";
  int even = 0, odd = 0;
  // Even places are XORed into the first digit, odd into the second: "1234" and twelve zeros give
  // "26".
  for (size_t i = 0; i < 16; ++i) {
    const int value = HexDigitTextValue(text.substr(first + i, 1));
    if (value < 0) return {};
    (i % 2 == 0 ? even : odd) ^= value;
  }
  return std::string{kDigits[even], kDigits[odd]};
}

}  // namespace

std::string MakeDigestFolderPath(const std::string& name, const std::string& digestText, int32_t number,
                                 const std::string& root) {
  // Checked first because FoldHalf reads 16 characters from offsets 0 and 16.
  if (digestText.size() != 32) return {};
  const std::string first = FoldHalf(digestText, 0);
  const std::string second = FoldHalf(digestText, 16);
  if (first.empty() || second.empty()) return {};
  return platform::JoinPath(root, first + "/" + second + "/" + name + "_" + IntToString(number));
}
