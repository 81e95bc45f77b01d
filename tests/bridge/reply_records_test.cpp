// The records that the bridge builds from answers for the desktop program to read in place.

#include "bridge/reply_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
