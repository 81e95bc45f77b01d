/*
 * Checks that a registry value is read as a 32-bit number only when its whole text is one, and
 * that a missing file, sub-key or value reads as 0 too.
 */
#include "service/foundation/read_registry_dword.h"

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ReadRegistryDword, ReadsTheKeyFileAndGivesZeroForAnythingElse) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env("XDG_CONFIG_HOME", home.path());
  EXPECT_EQ(ReadRegistryDword("Software\\Vorn", "logserver"), 0u) << "no key file yet";
  struct Case {
    const char* text;
    uint32_t value;
  };
  // "0x10" is read as hexadecimal, 4294967295 is the largest value that fits, "12ab" does not
  // count as 12, and "-1" does not wrap round.
  const Case cases[] = {{"1234", 1234},    {"0x10", 16}, {"4294967295", 0xFFFFFFFFu},
                        {"4294967296", 0}, {"junk", 0},  {"12ab", 0},
                        {"-1", 0},         {"", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::SetRegistryValue("Software\\Vorn", "logserver", c.text));
    EXPECT_EQ(ReadRegistryDword("Software\\Vorn", "logserver"), c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(ReadRegistryDword("Software\\Vorn", "other"), 0u) << "a missing value";
  EXPECT_EQ(ReadRegistryDword("Software\\Other", "logserver"), 0u) << "a missing sub-key";
}

}  // namespace
