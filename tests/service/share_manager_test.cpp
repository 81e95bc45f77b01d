/*
 * Checks how the share manager turns virtual paths into local ones, keeps its share table in step
 * with the "MAP" text in the store, settles its root folder and reports files with offending
 * names. Most tests lay out folders and links, start the manager with a root, add shares and
 * compare what ResolvePath returns, an empty text being a refusal. The start tests fill the store
 * first and pass an empty root, so that the manager has to take its settings from there. The scan
 * tests walk the root folder and compare the returned count with the report written to disk.
 */
#include "service/transfer/share_manager.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "service/foundation/config_store.h"
#include "service/foundation/word_filter.h"
#include "tests/service/share_fixture.h"

namespace fs = std::filesystem;
using namespace svcxml;

namespace {

using ShareManagerTest = sharetest::ShareFixture;
using sharetest::ReadText;
using sharetest::Touch;

// Trailing separators given to AddSharePath must not show up doubled in the results: the share is
// added as music + "/", yet "/music/a/b.mp3" gives music + "/a/b.mp3". A first segment that names
// no share is looked up below the root, and a path without a leading slash is refused.
TEST_F(ShareManagerTest, ResolvePathTable) {
  shares.Start(pub);
  shares.AddSharePath("music", music + "/");
  // Dropping the trailing separator here leaves nothing of the folder, so this share needs care at
  // both ends: "/x/a.mp3" must give "/a.mp3" rather than "//a.mp3", and "/x" alone must still give
  // "/".
  shares.AddSharePath("x", "/");
  // Backslashes are refused in paths, so a search byte by byte would refuse this name too; the row
  // using it passes only when a two-byte GBK character is taken as a whole.
  const std::string odd = GBK("乗");  // its second byte is the byte of "\"
  struct Case {
    std::string path;
    std::string local;
  } cases[] = {
      {"/music/a/b.mp3", music + "/a/b.mp3"},
      {"/music", music},
      {"/music/", music + "/"},
      {"/docs/x.txt", pub + "/docs/x.txt"},
      {"/", pub + "/"},
      {"music/a", ""},
      {"/x/a.mp3", "/a.mp3"},  // a share of the file-system root
      {"/x", "/"},
      {"/music/a..b", music + "/a..b"},
      {"/music/" + odd + "/f", music + "/" + odd + "/f"},
  };
  for (const auto& c : cases) EXPECT_EQ(shares.ResolvePath(c.path), c.local) << c.path;
}

// Parent steps are refused even where they would end inside the root, as "/docs/../x" does. Only a
// whole ".." segment counts, since "/music/a..b" resolves in the table above. Empty segments are
// refused too, except for the single trailing slash of "/music/".
TEST_F(ShareManagerTest, ResolvePathRefusesWhatLeavesOrHidesTheShares) {
  shares.Start(pub);
  shares.AddSharePath("music", music);
  // The name is refused both directly below the root and below a share, with or without something
  // behind it.
  const std::string privateFolder = GBK("私有资源");
  const std::string refused[] = {
      "",
      "/..",
      "/music/..",
      "/music/../../etc/passwd",
      "/docs/../x",
      "/music/a\\b",
      "\\music",
      "//",
      "//music",
      "/music//a",
      "/" + privateFolder,
      "/music/" + privateFolder,
      "/music/" + privateFolder + "/x.txt",
  };
  for (const auto& path : refused) EXPECT_EQ(shares.ResolvePath(path), "") << path;
}

TEST_F(ShareManagerTest, ResolvePathFollowsLinksOnlyInsideTheirShare) {
  Touch(disk / "secret/s.txt");
  fs::create_directories(music + "/a");
  fs::create_directory_symlink(disk / "secret", music + "/out");
  // This link leads from the root to the folder above it, so "/up/secret/s.txt" names a file that
  // exists but lies outside the root.
  fs::create_directory_symlink(disk.path(), pub + "/up");
  fs::create_directory_symlink(music + "/a", music + "/inner");
  fs::create_directory_symlink(music, disk / "MusicLink");
  shares.Start(pub);
  shares.AddSharePath("music", music);
  shares.AddSharePath("linked", disk / "MusicLink");

  // The third path does not exist beyond "out". Its missing tail must not hide that the part which
  // does exist already leaves the share.
  for (const std::string path : {"/music/out", "/music/out/s.txt", "/music/out/missing/deeper", "/up/secret/s.txt"}) {
    EXPECT_EQ(shares.ResolvePath(path), "") << path;
  }
  EXPECT_EQ(shares.ResolvePath("/music/inner"), music + "/inner");
  // A file yet to be created resolves as well, and the result keeps the link's name instead of the
  // folder it points to.
  EXPECT_EQ(shares.ResolvePath("/music/inner/new.txt"), music + "/inner/new.txt");
  EXPECT_EQ(shares.ResolvePath("/linked/a"), disk / "MusicLink/a") << "a linked share folder is its own base";
}

// The private folder cannot be reached through a link either; a share that itself lies in a
// folder of that name is still a share.
TEST_F(ShareManagerTest, PrivateFolderReachedThroughALinkIsRefused) {
  // The bytes are UTF-8, the form the name has on disk here. The paths requested through the links
  // are plain ASCII, so a check of the request text alone would let them pass.
  const std::string privateFolder = "\xe7\xa7\x81\xe6\x9c\x89\xe8\xb5\x84\xe6\xba\x90";  // 私有资源
  Touch(pub + "/" + privateFolder + "/secret.txt");
  Touch(disk / (privateFolder + "/inside/a.mp3"));
  fs::create_directories(pub + "/sub");
  fs::create_directory_symlink(pub + "/" + privateFolder, pub + "/mine");
  // A relative target counts from the folder that holds the link: "../" from pub/sub leads to the
  // private folder in pub.
  fs::create_directory_symlink("../" + privateFolder, pub + "/sub/alias");
  // Here the link names a file, so the private folder appears only as a parent of the target.
  fs::create_symlink(pub + "/" + privateFolder + "/secret.txt", pub + "/note.txt");
  shares.Start(pub);
  shares.AddSharePath("kept", disk / (privateFolder + "/inside"));

  // "/mine/new.txt" does not exist, so the refusal has to come from the folder its link leads to.
  for (const std::string path : {"/mine", "/mine/secret.txt", "/mine/new.txt", "/sub/alias/secret.txt", "/note.txt"}) {
    EXPECT_EQ(shares.ResolvePath(path), "") << path;
  }
  EXPECT_EQ(shares.ResolvePath("/sub/x.txt"), pub + "/sub/x.txt");
  EXPECT_EQ(shares.ResolvePath("/kept/a.mp3"), disk / (privateFolder + "/inside/a.mp3"))
      << "only folders below the share count";
}

// Start is not called, so there is no folder to fall back on: a path outside the shares, "/"
// included, has nothing to resolve against.
TEST_F(ShareManagerTest, WithoutRootOnlySharesResolve) {
  shares.AddSharePath("music", music);
  EXPECT_EQ(shares.ResolvePath("/docs/x.txt"), "");
  EXPECT_EQ(shares.ResolvePath("/"), "");
  EXPECT_EQ(shares.ResolvePath("/music/a.mp3"), music + "/a.mp3");
}

TEST_F(ShareManagerTest, StartLoadsSharePairsAndSettlesTheRoot) {
  // The pairs go by position, not by tag: A and B serve as well as VIRTUALPATH and PATH. The
  // second "music" must not replace the first, and the last name has no folder behind it.
  store.SetString("MAP", XmlMakeElement("VIRTUALPATH", "music") + XmlMakeElement("PATH", music) +
                             XmlMakeElement("VIRTUALPATH", "music") + XmlMakeElement("PATH", "/elsewhere") +
                             XmlMakeElement("A", "books") + XmlMakeElement("B", disk / "Books") +
                             XmlMakeElement("VIRTUALPATH", "lonely"));
  // The stored root ends in a separator, which Root() is expected to drop.
  store.SetString("PubRoot", pub + "/");
  shares.Start("");
  EXPECT_EQ(shares.Root(), pub);
  const std::map<std::string, std::string> expected = {{"books", disk / "Books"}, {"music", music}};
  EXPECT_EQ(shares.Shares(), expected) << "the first folder of a name wins; a lone name is left out";
  EXPECT_EQ(shares.SiteWord(), 1u);
}

// With neither a root argument nor a stored "PubRoot", the base path becomes the root. It is also
// written back as "PubRoot", so the choice is kept in the store.
TEST_F(ShareManagerTest, StartFallsBackToBasePathAndCreatesIt) {
  store.SetString("BasePath", disk / "Base");
  shares.Start("");
  EXPECT_EQ(shares.Root(), disk / "Base");
  EXPECT_EQ(store.GetString("PubRoot"), disk / "Base");
  EXPECT_TRUE(fs::is_directory(disk / "Base"));
}

TEST_F(ShareManagerTest, AddAndRemoveKeepTableAndMapTogether) {
  shares.Start(pub);
  EXPECT_TRUE(shares.AddSharePath("zeta", disk / "Z/"));
  EXPECT_TRUE(shares.AddSharePath("alpha", disk / "A"));
  const std::string map = store.GetString("MAP");
  // Adding appends to the text, so zeta stays ahead of alpha here; the order by name comes only
  // with the rewrite that a removal causes.
  EXPECT_EQ(map, XmlMakeElement("VIRTUALPATH", "zeta") + XmlMakeElement("PATH", disk / "Z") +
                     XmlMakeElement("VIRTUALPATH", "alpha") + XmlMakeElement("PATH", disk / "A"));
  // The call still returns true, so its result does not tell a new share from a name already
  // taken.
  EXPECT_TRUE(shares.AddSharePath("zeta", disk / "Other"));
  EXPECT_EQ(store.GetString("MAP"), map) << "an existing name changes nothing";

  shares.AddSharePath("mid", disk / "M");
  shares.RemoveSharePath("zeta");
  EXPECT_EQ(store.GetString("MAP"), XmlMakeElement("VIRTUALPATH", "alpha") + XmlMakeElement("PATH", disk / "A") +
                                        XmlMakeElement("VIRTUALPATH", "mid") + XmlMakeElement("PATH", disk / "M"))
      << "rewritten in name order";
  EXPECT_EQ(shares.ResolvePath("/zeta/a"), pub + "/zeta/a") << "a removed share is a root folder again";

  shares.SetRoot(disk / "NewRoot");
  EXPECT_EQ(store.GetString("PubRoot"), disk / "NewRoot");
  EXPECT_EQ(shares.Root(), disk / "NewRoot");
}

// The desktop program writes a share it adds into "MAP" before it tells the service: the service
// does not add it a second time, with or without a trailing separator.
TEST_F(ShareManagerTest, AShareTheProgramWroteIntoTheMapIsNotAddedAgain) {
  shares.Start(pub);
  // The leading line break belongs to no element. It would be lost if the manager rebuilt the text
  // from its table, so the comparisons below also show that the text was left as it stood.
  const std::string written = "\n" + XmlMakeElement("VIRTUALPATH", "alpha") + XmlMakeElement("PATH", disk / "A") +
                              XmlMakeElement("VIRTUALPATH", "music") + XmlMakeElement("PATH", music);
  // Written after Start, so the manager's table does not hold these shares yet and AddSharePath
  // has to find them in the text.
  store.SetString("MAP", written);
  EXPECT_TRUE(shares.AddSharePath("music", music));
  EXPECT_TRUE(shares.AddSharePath("alpha", disk / "A/"));
  EXPECT_EQ(store.GetString("MAP"), written);
  // The share is in use although the text did not change: the table gained the entry while the
  // store kept its own.
  EXPECT_EQ(shares.ResolvePath("/music/a.mp3"), music + "/a.mp3");
  // A share the map does not hold is appended.
  EXPECT_TRUE(shares.AddSharePath("zeta", disk / "Z"));
  EXPECT_EQ(store.GetString("MAP"),
            written + XmlMakeElement("VIRTUALPATH", "zeta") + XmlMakeElement("PATH", disk / "Z"));
}

class ScanBadFilesTest : public sharetest::ShareFilterFixture {
 protected:
  void SetUp() override {
    ShareFilterFixture::SetUp();
    // The report is written into this folder, which therefore has to exist before a scan.
    fs::create_directories(home / "Doc");
  }
};

TEST_F(ScanBadFilesTest, ListsOffendingNamesBreadthFirstAndCountsThem) {
  const std::string banned = GBK("违禁") + ".txt";
  Touch(pub + "/badword.mp3");
  Touch(pub + "/fine.txt");
  Touch(pub + "/sub/fine.txt");
  fs::create_directories(pub + "/sub/deep");
  // The name lies on disk in UTF-8 while the report below expects it in GBK, so the scan has to
  // convert names before it lists them.
  std::ofstream(pub + "/sub/deep/" + std::string("\xe8\xbf\x9d\xe7\xa6\x81.txt")) << "x";  // 违禁.txt in UTF-8
  fs::create_directory_symlink(pub, pub + "/sub/back");  // a loop the walk must not follow again

  const std::string result = shares.ScanBadFiles(pub);
  EXPECT_EQ(result, XmlMakeElement("BadFileNum", "2"));
  EXPECT_EQ(shares.BadFileNumText(), result);
  // The file in the top folder comes before the one two levels down, which shows the breadth-first
  // order. Each line gives the path, the word found and a CRLF.
  EXPECT_EQ(ReadText(home / "Doc/badfiles.txt"),
            pub + "/badword.mp3 ---> badword\r\n" + pub + "/sub/deep/" + banned + " ---> " + GBK("违禁") + "\r\n");

  EXPECT_EQ(shares.ScanBadFiles(""), "");
  EXPECT_EQ(shares.BadFileNumText(), result) << "an empty folder keeps the last result";

  fs::remove(pub + "/badword.mp3");
  fs::remove_all(pub + "/sub/deep");
  // With nothing found the result is an empty text, not a count of 0, and the report of the
  // earlier scan is emptied.
  EXPECT_EQ(shares.ScanBadFiles(pub), "");
  EXPECT_EQ(shares.BadFileNumText(), "");
  EXPECT_EQ(ReadText(home / "Doc/badfiles.txt"), "");
}

}  // namespace
