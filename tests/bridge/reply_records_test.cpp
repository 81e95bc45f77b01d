// The bridge's number conversions and the state list record.

#include "bridge/reply_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplyRecordsTest, NumbersReadAsAStringStreamReadsThem) {
  struct Case {
    std::string text;
    uint32_t asUnsigned;
    int32_t asSigned;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"42", 42, 42},
      {"  0042", 42, 42},
      {"17abc", 17, 17},
      {"abc", 0, 0},
      {"4294967295", 4294967295u, 2147483647},
      {"-1", 4294967295u, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FromStringUnsigned(c.text), c.asUnsigned);
    EXPECT_EQ(FromStringSigned(c.text), c.asSigned);
  }
  EXPECT_EQ(ToString(uint32_t{4294967295u}), "4294967295");
  EXPECT_EQ(ToString(int32_t{-5}), "-5");
  EXPECT_EQ(ToString(uint32_t{0}), "0");
}

TEST(ReplyRecordsTest, StateListKeepsEveryChildInOrder) {
  const StateChangeList items = ParseStateList(
      "<Cmd>STATELIST</Cmd>\n<STATELIST><7><OLDSTATE>1</OLDSTATE><NEWSTATE>2</NEWSTATE></7>\n<8/>\n"
      "<9><NEWSTATE>-3</NEWSTATE></9>\n</STATELIST>\n");
  ASSERT_EQ(items.size(), 3u);
  auto it = items.begin();
  EXPECT_EQ(it->id, 7u);
  EXPECT_EQ(it->oldState, 1);
  EXPECT_EQ(it->newState, 2);
  ++it;
  EXPECT_EQ(it->id, 8u);
  EXPECT_EQ(it->oldState, 0);
  ++it;
  EXPECT_EQ(it->id, 9u);
  EXPECT_EQ(it->newState, -3);
  EXPECT_TRUE(ParseStateList("<Cmd>STATELIST</Cmd>\n").empty());
}

TEST(ReplyRecordsTest, LoginErrorTextComesFirst) {
  const LoginReply reply = ParseLoginReply("<Cmd>LOGIN</Cmd>\n<Err>no</Err>\n");
  EXPECT_EQ(reply.errorText, "no");
  // A receiver may read a pointer to the record as a pointer to the error text.
  EXPECT_EQ(static_cast<const void*>(&reply), static_cast<const void*>(&reply.errorText));
}

}  // namespace
