/*
 * Both questions first turn the text into numbers and then compare those. A text that does not
 * parse counts as a placeholder in the first and as outside the prefix in the second.
 */
#include "ui/core/peer_address.h"

#include <array>
#include <cstddef>

namespace {

// Splits count dotted decimal fields of 0 to 255 (one to three digits each); false for anything
// else.
template <size_t Count>
bool ParseFields(const std::string& text, std::array<int, Count>& fields) {
  size_t at = 0;
  for (size_t i = 0; i < Count; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    int value = 0;
    size_t digits = 0;
    // Taking a fourth digit lets the check below refuse "1234", and stopping there keeps value far
    // from overflow.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    fields[i] = value;
  }
  return at == text.size();
}

}  // namespace

bool IsPlaceholderAddress(const std::string& address) {
  std::array<int, 4> f{};
  if (!ParseFields(address, f)) return true;
  if (f[0] == 0 && f[1] == 0 && f[2] == 0 && (f[3] == 0 || f[3] == 1)) return true;
  return f[0] == 204 && f[1] == 204;
}

bool IsInAddressPrefix(const std::string& address, const std::string& prefix) {
  std::array<int, 3> want{};
  std::array<int, 4> have{};
  if (!ParseFields(prefix, want) || !ParseFields(address, have)) return false;
  return have[0] == want[0] && have[1] == want[1] && have[2] == want[2];
}
