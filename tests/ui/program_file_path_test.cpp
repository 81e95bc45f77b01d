// The program's own file names that its texts spell in more than one case resolve to one file; a
// file shipped with the program is read from the program folder when the program wrote one there,
// else from the install folder.

#include "ui/core/program_file_path.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProgramFilePath, EverySpellingResolvesToTheOneFileOnDisk) {
  struct Case {
    const char* name;
    std::vector<std::string> onDisk;  // files (UTF-8, "/"), made before resolving
    std::vector<std::string> spellings;
    std::string resolved;
  };
  const std::vector<Case> cases = {
      {"nothing there: the program's own spelling",
       {},
       {"Doc\\ConfigInfo8.vrx", "doc\\configinfo8.VRX"},
       "Doc/configInfo8.vrx"},
      {"the download's spelling on disk",
       {"Doc/ConfigInfo8.vrx"},
       {"Doc\\configInfo8.vrx", "DOC/CONFIGINFO8.VRX"},
       "Doc/ConfigInfo8.vrx"},
      {"both spellings on disk: the program's own",
       {"Doc/ConfigInfo8.vrx", "Doc/configInfo8.vrx"},
       {"Doc\\ConfigInfo8.vrx", "Doc\\configInfo8.vrx"},
       "Doc/configInfo8.vrx"},
      {"two foreign spellings: the first in byte order",
       {"doc/vorn-SVR.vrx", "doc/Vorn-svr.vrx"},
       {"doc\\vorn-svr.vrx", "Doc\\VORN-SVR.VRX"},
       "doc/Vorn-svr.vrx"},
      {"other names keep their spelling", {}, {"Skin\\Sea\\a.bmp"}, "Skin/Sea/a.bmp"},
      {"other names found in another case", {"skin/sea/A.bmp"}, {"Skin\\Sea\\a.bmp"}, "skin/sea/A.bmp"},
      // The trail byte of "乗" is 0x5C ("\\") and that of "侸" is 0x4A ("J"): neither a separator nor a
      // letter to fold.
      {"trail byte that looks like a separator",
       {"Doc/乗.txt"},
       {"doc\\" + GBK("乗") + ".txt"},
       "Doc/" + GBK("乗") + ".txt"},
      {"trail byte that looks like a letter", {"Doc/侸"}, {"doc/" + GBK("侸")}, "Doc/" + GBK("侸")},
      {"trail byte in another case is another name",
       {"Doc/侸"},
       {"doc/" + GBK("侸").substr(0, 1) + "j"},
       "Doc/" + GBK("侸").substr(0, 1) + "j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir home;
    for (const std::string& file : c.onDisk) {
      std::filesystem::create_directories(std::filesystem::path(home / file).parent_path());
      std::ofstream(home / file) << "x";
    }
    for (const std::string& spelling : c.spellings) {
      EXPECT_EQ(ResolveProgramFile(home.path() + "/", spelling), home.path() + "/" + c.resolved) << spelling;
    }
  }
}

TEST(ProgramFilePath, AShippedFileIsTheProgramFoldersCopyWhenThereIsOneElseTheInstalledOne) {
  testsupport::TempDir home, install;
  const std::string homeDir = home.path() + "/", installDir = install.path() + "/";
  std::filesystem::create_directories(install / "flash");
  std::ofstream(install / "flash/vorn_local_home.html") << "shipped";
  EXPECT_EQ(ResolveShippedFile(homeDir, installDir, "flash\\vorn_local_home.html"),
            installDir + "flash/vorn_local_home.html");
  // The advertisement worker fetched a newer page into the program folder.
  std::filesystem::create_directories(home / "Flash");
  std::ofstream(home / "Flash/vorn_local_home.html") << "fetched";
  EXPECT_EQ(ResolveShippedFile(homeDir, installDir, "flash\\vorn_local_home.html"),
            homeDir + "Flash/vorn_local_home.html");
  // Neither has it: the installed name, which the caller finds missing.
  EXPECT_EQ(ResolveShippedFile(homeDir, installDir, "flash\\none.html"), installDir + "flash/none.html");
}

}  // namespace
