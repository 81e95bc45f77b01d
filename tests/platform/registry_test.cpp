/*
 * Checks a store of named values in sections, kept in one text file under XDG_CONFIG_HOME. Each
 * test points that variable at a fresh temporary folder, so it starts without values and does not
 * touch the user's own file.
 */
#include "platform/registry.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(Registry, ValuesPersistPerSectionAndCanBeDeleted) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv env("XDG_CONFIG_HOME", dir.path());
  std::string value;
  EXPECT_FALSE(platform::GetRegistryValue("Vorn", "Path", value));
  ASSERT_TRUE(platform::SetRegistryValue("Vorn", "Path", "/opt/vorn"));
  ASSERT_TRUE(platform::SetRegistryValue("Keys", "Path", "other"));
  // Replaces the first value. The new one holds an equals sign itself, so a line must be split at
  // its first one only: Path, then /srv/vorn=2.
  ASSERT_TRUE(platform::SetRegistryValue("Vorn", "Path", "/srv/vorn=2"));
  ASSERT_TRUE(platform::GetRegistryValue("Vorn", "Path", value));
  EXPECT_EQ(value, "/srv/vorn=2");
  ASSERT_TRUE(platform::GetRegistryValue("Keys", "Path", value));
  EXPECT_EQ(value, "other");
  ASSERT_TRUE(platform::DeleteRegistryValue("Vorn", "Path"));
  EXPECT_FALSE(platform::GetRegistryValue("Vorn", "Path", value));
  // The same name in another section has to survive the deletion.
  EXPECT_TRUE(platform::GetRegistryValue("Keys", "Path", value));

  struct stat st {};
  ASSERT_EQ(::stat(platform::RegistryFilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Registry, RefusesValuesThatWouldBreakTheFile) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv env("XDG_CONFIG_HOME", dir.path());
  EXPECT_FALSE(platform::SetRegistryValue("Vorn", "a=b", "x"));
  // Written as it is, this value would end its line and open a Keys section with an entry of its
  // own.
  EXPECT_FALSE(platform::SetRegistryValue("Vorn", "name", "line\n[Keys]\nCodecKey=0:0"));
  // The bracket would close the section header early.
  EXPECT_FALSE(platform::SetRegistryValue("Vo]rn", "name", "x"));
  EXPECT_FALSE(platform::SetRegistryValue("Vorn", "", "x"));
}

TEST(Registry, ReadsAHandWrittenFileWithCrLf) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv env("XDG_CONFIG_HOME", dir.path());
  // An ofstream does not create folders, so this one has to exist before the file is written.
  std::filesystem::create_directories(dir.path() + "/vorn");
  std::ofstream(platform::RegistryFilePath()) << "; comment\r\n[Keys]\r\nCardCheck=abc\r\n";
  std::string value;
  ASSERT_TRUE(platform::GetRegistryValue("Keys", "CardCheck", value));
  // Three characters: the carriage return of the line end must not become part of the value.
  EXPECT_EQ(value, "abc");
}

}  // namespace
