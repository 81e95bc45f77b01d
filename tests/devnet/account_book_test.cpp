/*
 * Checks the accounts of the development network, which come from an option text with commas or
 * from a file with blanks between the fields. Both lead to the same kind of record, and the book
 * accepts an id or an address only once.
 */
#include "devnet/account_book.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(AccountBook, OptionFieldsAreChecked) {
  struct Case {
    const char* text;
    bool good;
    const char* reason;
  };
  // The limits are tried from both sides where possible: points may reach 2^32 - 1, but level
  // 65536 no longer fits 16 bits. A comma at the end starts a seventh, empty field.
  const std::vector<Case> cases = {
      {"7,a@b.c,ann,pw,2,30", true, ""},
      {"7,a@b.c,安娜,pw,0,4294967295", true, ""},
      {"0,a@b.c,ann,pw,2,30", false, "user id"},
      {"4294967296,a@b.c,ann,pw,2,30", false, "user id"},
      {"7x,a@b.c,ann,pw,2,30", false, "user id"},
      {"7,,ann,pw,2,30", false, "e-mail"},
      {"7,a<b,ann,pw,2,30", false, "e-mail"},
      {"7,a@b.c,,pw,2,30", false, "nickname"},
      {"7,a@b.c,a-nickname-of-24-bytes!!,pw,2,30", false, "nickname"},
      {"7,a@b.c,ann,,2,30", false, "password"},
      {"7,a@b.c,ann,pw,65536,30", false, "level"},
      {"7,a@b.c,ann,pw,2,-1", false, "points"},
      {"7,a@b.c,ann,pw,2", false, "six fields"},
      {"7,a@b.c,ann,pw,2,30,", false, "six fields"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<DevnetAccount> account = AccountBook::ParseOption(c.text, error);
    EXPECT_EQ(account.has_value(), c.good) << c.text;
    if (!c.good) {
      // Only the part that names the field is compared, so the rest of the message may change.
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
  }
  std::string error;
  std::optional<DevnetAccount> ann = AccountBook::ParseOption("7,a@b.c,安娜,pw,2,30", error);
  ASSERT_TRUE(ann);
  // Two characters, two bytes each, although the option text is UTF-8.
  EXPECT_EQ(ann->nickname, "\xB0\xB2\xC4\xC8") << "kept in GBK, as it travels";
}

TEST(AccountBook, FileWithCommentsAndTheFirstBadLineNamed) {
  testsupport::TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "good.txt") << "# uid email nickname password level points\n\n"
                                     "21 dora@vorn.test dora dora-pass 1 10   # a comment\n"
                                     "22 eve@vorn.test eve eve-pass 2 20\n";
  AccountBook book;
  std::string error;
  ASSERT_TRUE(book.LoadFile(dir / "good.txt", error)) << error;
  EXPECT_EQ(book.All().size(), 2u);
  ASSERT_TRUE(book.FindByEmail("EVE@vorn.test")) << "addresses match in any case";
  EXPECT_EQ(book.FindByEmail("EVE@vorn.test")->uid, 22u);
  EXPECT_FALSE(book.FindByUid(23));

  // The first line is good by itself, yet it must not stay in the book when the second fails.
  std::ofstream(dir / "bad.txt") << "31 f@vorn.test f pw 1 1\n31 g@vorn.test\n";
  AccountBook other;
  EXPECT_FALSE(other.LoadFile(dir / "bad.txt", error));
  EXPECT_NE(error.find("bad.txt:2:"), std::string::npos) << error;
  EXPECT_TRUE(other.All().empty()) << "nothing of a bad file is taken";

  EXPECT_FALSE(book.Add({21, "new@vorn.test", "x", "p", 0, 0})) << "the id is taken";
  EXPECT_FALSE(book.Add({99, "Dora@Vorn.test", "x", "p", 0, 0})) << "the address is taken";
  EXPECT_FALSE(other.LoadFile(dir / "missing.txt", error));
}

}  // namespace
