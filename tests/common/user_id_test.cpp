/*
 * Checks that a user id is a separate type around a 32-bit number: converted only on request, but
 * compared, hashed and written like the number itself.
 */
#include "common/user_id.h"

#include <map>
#include <optional>
#include <sstream>
#include <type_traits>
#include <unordered_set>

#include <gtest/gtest.h>

namespace {

// A number does not become a user id, nor an id a number, without being asked to.
static_assert(!std::is_convertible_v<uint32_t, UserId>);
static_assert(!std::is_convertible_v<UserId, uint32_t>);
static_assert(std::is_constructible_v<UserId, uint32_t>);
// The id takes no more room than the number it holds.
static_assert(sizeof(UserId) == sizeof(uint32_t));

TEST(UserIdTest, ComparesHashesAndWritesAsItsNumber) {
  constexpr UserId none;
  constexpr UserId alice{10001};
  constexpr UserId bob{10002};
  EXPECT_FALSE(none.IsSet());
  EXPECT_TRUE(alice.IsSet());
  EXPECT_EQ(none.value(), 0u);
  EXPECT_EQ(static_cast<uint32_t>(bob), 10002u);
  EXPECT_EQ(alice, UserId{10001});
  EXPECT_NE(alice, bob);
  EXPECT_LT(alice, bob);
  EXPECT_LT(UserId{9}, UserId{10});

  // The third entry equals the first, so two remain.
  const std::unordered_set<UserId> seen = {alice, bob, UserId{10001}};
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(std::hash<UserId>{}(bob), std::hash<uint32_t>{}(10002u));
  // Inserted in reverse, so that the order has to come from the ids.
  const std::map<UserId, int> ordered = {{bob, 2}, {alice, 1}};
  EXPECT_EQ(ordered.begin()->first, alice);

  EXPECT_EQ(ToString(UserId{4294967295u}), "4294967295");
  EXPECT_EQ(ToString(none), "0");
  std::ostringstream out;
  out << bob;
  EXPECT_EQ(out.str(), "10002");
}

// The whole text must be digits, unlike StringToUInt, which skips blanks and ignores what follows
// the number. Zero is read successfully although it is also the value of an id that is not set, so
// a caller that needs a real user still has to check IsSet.
TEST(UserIdTest, ReadsOnlyDecimalDigitsThatFitThirtyTwoBits) {
  const struct {
    const char* text;
    std::optional<UserId> id;
  } cases[] = {
      {"10002", UserId{10002}},     {"0", UserId{0}},     {"00042", UserId{42}}, {"4294967295", UserId{4294967295u}},
      {"4294967296", std::nullopt}, {"", std::nullopt},   {"-1", std::nullopt},  {"+5", std::nullopt},
      {" 5", std::nullopt},         {"5 ", std::nullopt}, {"12a", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseUserId(c.text), c.id) << '"' << c.text << '"';
  for (uint32_t number : {1u, 10001u, 4294967295u}) {
    EXPECT_EQ(ParseUserId(ToString(UserId{number})), UserId{number}) << number;
  }
}

}  // namespace
