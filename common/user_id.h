#pragma once
// UserId: a user's Vorn number, the id the user server gives each user (0 names nobody). A type
// of its own, so that a user id is not passed where a request id, a count or a port is meant, nor
// the other way round: it is made from the number only explicitly, and gives the number back
// with value() or an explicit conversion. Ids compare and hash as their numbers and are written
// and read as their decimal digits (ToString, operator<<, ParseUserId).

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

class UserId {
 public:
  using UnderlyingType = uint32_t;

  constexpr UserId() = default;
  constexpr explicit UserId(uint32_t value) : value_(value) {}

  constexpr uint32_t value() const { return value_; }
  constexpr explicit operator uint32_t() const { return value_; }
  // Whether it names a user: 0 names nobody.
  constexpr bool IsSet() const { return value_ != 0; }

  friend constexpr bool operator==(UserId, UserId) = default;
  friend constexpr auto operator<=>(UserId, UserId) = default;

 private:
  uint32_t value_ = 0;
};

// The decimal digits of the number ("10002").
inline std::string ToString(UserId id) { return std::to_string(id.value()); }
inline std::ostream& operator<<(std::ostream& out, UserId id) { return out << id.value(); }

// The id written as decimal digits only; nothing when the text is empty, holds anything else or
// names a number past 32 bits.
inline std::optional<UserId> ParseUserId(std::string_view text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return UserId{value};
}

template <>
struct std::hash<UserId> {
  size_t operator()(UserId id) const noexcept { return std::hash<uint32_t>{}(id.value()); }
};
