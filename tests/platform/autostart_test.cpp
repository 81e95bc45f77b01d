/*
 * Checks how a program is entered for autostart: first the quoting of one Exec argument alone,
 * then the whole life of a desktop entry. The second test points XDG_CONFIG_HOME at a temporary
 * folder, so the entry is written there and not in the user's own configuration. Its calls build
 * on each other: write, rewrite with a program folder, remove, remove again.
 */
#include "platform/autostart.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AutostartTest, ExecArgumentsAreQuotedAndEscaped) {
  struct Case {
    std::string argument;
    std::string value;  // as it stands in the file
  };
  // Two escapings apply in turn, and the C++ literals add a third. A dollar sign becomes \$ by the
  // quoting rule and \\$ by the value rule. A percent sign is doubled, since a single one starts a
  // field code in Exec.
  const std::vector<Case> cases = {
      {"/opt/vorn/VornSvr", "\"/opt/vorn/VornSvr\""},
      {"/opt/my vorn/VornSvr", "\"/opt/my vorn/VornSvr\""},
      {"/a\"b", "\"/a\\\\\"b\""},  // quote: \" by the quoting rule, \\" by the value rule
      {"/a$HOME`x`", "\"/a\\\\$HOME\\\\`x\\\\`\""},
      {"/a\\b", "\"/a\\\\\\\\b\""},  // one backslash becomes four
      {"/100%", "\"/100%%\""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DesktopExecArgument(c.argument), c.value) << c.argument;
}

TEST(AutostartTest, WritesAndRemovesTheEntry) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir / "cfg");
  const std::string entry = dir / "cfg/autostart/Prog.desktop";
  EXPECT_EQ(platform::AutostartEntryPath("Prog"), entry);
  EXPECT_TRUE(platform::SetAutostartEntry("Prog", "/opt/x/Prog", true));
  EXPECT_EQ(testsupport::ReadBytes(entry),
            "[Desktop Entry]\nType=Application\nName=Prog\nExec=\"/opt/x/Prog\"\nTerminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  // A line break in the path would start a new group in the file, so the call must fail.
  EXPECT_FALSE(platform::SetAutostartEntry("Prog", "/opt/x\n[Other]/Prog", true));
  // For another program folder the entry names it, quoted as any argument.
  EXPECT_TRUE(platform::SetAutostartEntry("Prog", "/opt/x/Prog", true, "/home/u/my $vorn"));
  EXPECT_EQ(testsupport::ReadBytes(entry),
            "[Desktop Entry]\nType=Application\nName=Prog\nExec=env \"VORN_HOME=/home/u/my \\\\$vorn\" "
            "\"/opt/x/Prog\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
  // Here the line break would add a second Exec line through the folder.
  EXPECT_FALSE(platform::SetAutostartEntry("Prog", "/opt/x/Prog", true, "/home/u\nExec=/bin/evil"));
  EXPECT_TRUE(platform::SetAutostartEntry("Prog", "", false));
  EXPECT_FALSE(std::filesystem::exists(entry));
  // Removing an entry that is already gone counts as success.
  EXPECT_TRUE(platform::SetAutostartEntry("Prog", "", false));
}

}  // namespace
