/*
 * Checks that HtmlEscape replaces markup characters and leaves GBK bytes as they are.
 */
#include "common/html_text.h"

#include <gtest/gtest.h>

TEST(HtmlText, MarkupCharactersBecomeEntitiesAndGbkPassesThrough) {
  EXPECT_EQ(HtmlEscape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  EXPECT_EQ(HtmlEscape("\xc6\xdf plain"), "\xc6\xdf plain");
}
