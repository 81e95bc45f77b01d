/*
 * Checks the cookie's whole path: creation stores it in a file under the given directory, reading
 * returns it only if well formed, and a frame carries it for comparison. An empty string stands
 * for no cookie, so it must never authenticate.
 */
#include "common/admin_cookie.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AdminCookie, IsStoredPrivatelyAndReadBack) {
  testsupport::TempDir home;
  std::string dir = home.path() + "/";
  std::string first = CreateAdminCookie(dir);
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(ReadAdminCookie(dir), first);
  struct stat st {};
  ASSERT_EQ(::stat((home / "Doc/admin.cookie").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Creating again replaces the stored cookie, so the first one is no longer what a reader gets.
  std::string second = CreateAdminCookie(dir);
  EXPECT_NE(second, first);
  EXPECT_EQ(ReadAdminCookie(dir), second);
}

TEST(AdminCookie, MissingOrMalformedFileReadsEmpty) {
  testsupport::TempDir home;
  std::string dir = home.path() + "/";
  EXPECT_EQ(ReadAdminCookie(dir), "");
  ASSERT_TRUE(platform::MakeDirs(dir + "Doc"));
  // Upper-case digits and a 33rd character are refused, not converted or cut.
  for (const char* bad : {"", "short", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef0"}) {
    ASSERT_TRUE(platform::WriteFileAtomic(dir + "Doc/admin.cookie", bad, 0600));
    EXPECT_EQ(ReadAdminCookie(dir), "") << bad;
  }
}

TEST(AdminCookie, FrameIsCheckedExactly) {
  const std::string cookie = "0123456789abcdef0123456789abcdef";
  std::string frame = AdminCookieFrame(cookie);
  EXPECT_EQ(frame, std::string("<Cmd>AUTH</Cmd>\n<Cookie>" + cookie + "</Cookie>\n") + '\0');
  EXPECT_TRUE(CheckAdminCookieFrame(frame, cookie));
  std::string flipped = frame;
  // Index 30 is the cookie's seventh character, turning 6 into 7: still a valid digit, so only the
  // comparison can refuse it.
  flipped[30] ^= 1;
  EXPECT_FALSE(CheckAdminCookieFrame(flipped, cookie));
  EXPECT_FALSE(CheckAdminCookieFrame(frame.substr(0, frame.size() - 1), cookie));
  EXPECT_FALSE(CheckAdminCookieFrame(AdminCookieFrame(""), ""));
}

}  // namespace
