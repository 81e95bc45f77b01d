#include "common/gbk_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A literal asked for again, through any of the three ways, is the text already kept: the table
// grows with the program's literals, not with how often they are used.
TEST(GbkText, EachLiteralIsKeptOnceWhateverTheWayItIsAskedFor) {
  const std::string& first = InternGbkLiteral("中文");
  EXPECT_EQ(first, "\xd6\xd0\xce\xc4");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(&InternGbkLiteral("中文"), &first);
  EXPECT_EQ(&GBK("中文"), &first);
  EXPECT_NE(&InternGbkLiteral("文"), &first);
  EXPECT_EQ(GbkLiterals({"中文", "plain"}), (std::vector<std::string>{"\xd6\xd0\xce\xc4", "plain"}));
  EXPECT_EQ(&InternGbkLiteral("plain"), &InternGbkLiteral("plain"));
}

}  // namespace
