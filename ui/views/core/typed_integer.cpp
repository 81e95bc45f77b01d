/*
 * Turns typed text into a sign and a capped magnitude: it trims blanks at both ends, takes at most
 * one sign, then requires digits up to the end.
 */
#include "ui/views/core/typed_integer.h"

#include <cstddef>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<TypedInteger> ReadTypedInteger(const std::string& text, uint64_t cap) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  TypedInteger value;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) value.negative = text[begin++] == '-';
  if (begin == end) return std::nullopt;
  for (size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // With cap 500, "1234" gives 1, 12, 123, 1234 and is then held at 501; later digits are still
    // checked but no longer added. cap * 10 + 9 must fit in uint64_t.
    if (value.magnitude <= cap) value.magnitude = value.magnitude * 10 + static_cast<uint64_t>(c - '0');
    if (value.magnitude > cap) value.magnitude = cap + 1;
  }
  return value;
}
