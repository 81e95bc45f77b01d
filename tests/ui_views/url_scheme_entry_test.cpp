// The desktop entry of the "vorn" scheme: written in the user's applications folder when it is
// missing or differs, left alone when it is right, with the program and its folder on the Exec
// line; a path that would break the entry is refused.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"
#include "ui/views/core/url_scheme_entry.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(UrlSchemeEntryTest, TheEntryIsWrittenOnlyWhenItDiffers) {
  testsupport::TempDir data;
  testsupport::ScopedEnv env("XDG_DATA_HOME", data.path());
  std::vector<std::vector<std::string>> started;
  const auto launch = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  };
  const std::string path = data / "applications/vorn-url-handler.desktop";
  EXPECT_EQ(UrlSchemeEntryPath("vorn"), path);

  EXPECT_EQ(RegisterUrlProtocol("vorn", "/opt/vorn 1/Vorn", "", launch), SchemeRegistration::Written);
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("MimeType=x-scheme-handler/vorn;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Exec=\"/opt/vorn 1/Vorn\" %u\n"), std::string::npos) << text;
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  // The second time nothing is written: the same file, no cache refresh.
  const size_t refreshes = started.size();
  EXPECT_EQ(RegisterUrlProtocol("vorn", "/opt/vorn 1/Vorn", "", launch), SchemeRegistration::Unchanged);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(started.size(), refreshes);

  // Another program or folder rewrites it.
  EXPECT_EQ(RegisterUrlProtocol("vorn", "/opt/vorn/Vorn", "/srv/vorn home", launch), SchemeRegistration::Written);
  EXPECT_NE(ReadFile(path).find("Exec=env \"VORN_HOME=/srv/vorn home\" \"/opt/vorn/Vorn\" %u\n"), std::string::npos)
      << ReadFile(path);
  EXPECT_EQ(RegisterUrlProtocol("vorn", "/opt/vorn/Vorn\nExec=/bin/sh", "", launch), SchemeRegistration::Failed);
  EXPECT_EQ(RegisterUrlProtocol("vorn", "", "", launch), SchemeRegistration::Failed);
}

}  // namespace
