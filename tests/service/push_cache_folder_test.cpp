/*
 * Exercises the cleaning of a cache folder named .tmp under a given root, and the turning of a
 * file name into a path inside it. Table tests list files with an age, a size and whether they
 * survive; one helper builds them on disk, cleans once and compares what is left. File times are
 * set from the same clock that the cache is given, so the outcome does not depend on the day of
 * the run. The tests at the end call the age and size functions directly.
 */
#include "service/transfer/push_cache_folder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "tests/service/share_fixture.h"

namespace fs = std::filesystem;

namespace {

class PushCacheFolderTest : public sharetest::ShareFixture {
 protected:
  struct File {
    const char* name;
    int ageDays;
    uint64_t size;
    bool kept;
  };

  // Fills the cache folder (files are sparse, so 600 MiB cost nothing), cleans, checks.
  void CheckCleaning(bool clear, std::initializer_list<File> files) {
    PushCacheFolder cache(disk.path(), testClock);
    const std::string folder = disk / ".tmp";
    fs::create_directories(folder + "/keepme");
    const time_t now = testClock.WallSeconds();
    for (const auto& f : files) {
      const std::string path = folder + "/" + f.name;
      sharetest::WriteText(path, "");
      fs::resize_file(path, f.size);
      // Must come after the write and the resize, because both update the modification time. Age
      // 13 gives now minus 1123200 seconds.
      ASSERT_TRUE(platform::SetModifiedTime(path, now - static_cast<time_t>(f.ageDays) * 86400));
    }
    cache.PrepareCacheFolder(clear);
    for (const auto& f : files) EXPECT_EQ(fs::exists(folder + "/" + f.name), f.kept) << f.name;
    EXPECT_TRUE(fs::is_directory(folder + "/keepme")) << "folders are not removed";
  }
};

// With clear set, partial files go at any age, even 0 days, while finished ones go by age: 13 days
// stays, 15 goes. The sizes add up to 420 bytes, so the folder limit plays no part.
TEST_F(PushCacheFolderTest, AtStartPartialFilesGoAndFinishedFilesAfter14Days) {
  CheckCleaning(true, {
                          {"a.avi.blk", 0, 100, false},
                          {"a.avi.map", 0, 10, false},
                          {"old.map", 20, 10, false},
                          {"done13.avi", 13, 100, true},
                          {"done15.avi", 15, 100, false},
                          {"fresh.avi", 0, 100, true},
                      });
}

TEST_F(PushCacheFolderTest, OverTheLimitFinishedFilesGoAndPartialFilesAfter14Days) {
  CheckCleaning(false, {
                           {"big.iso", 0, 600ull << 20, false},
                           {"small.txt", 0, 100, false},
                           {"part.blk", 0, 1000, true},
                           {"part.map", 13, 10, true},
                           {"old.map", 15, 10, false},
                       });
}

// The other two files are empty, so the total equals the limit and only a larger one may trigger
// cleaning. The 30-day files show that age alone removes nothing when clear is false.
TEST_F(PushCacheFolderTest, AtTheLimitNothingGoes) {
  CheckCleaning(false, {
                           {"exact.iso", 0, kCacheFolderLimit, true},
                           {"old.avi", 30, 0, true},
                           {"old.blk", 30, 0, true},
                       });
}

TEST_F(PushCacheFolderTest, FolderIsMadeOnlyInsideAnExistingRoot) {
  PushCacheFolder(disk.path(), testClock).PrepareCacheFolder(false);
  EXPECT_TRUE(fs::is_directory(disk / ".tmp"));
  PushCacheFolder(disk / "missing", testClock).PrepareCacheFolder(true);
  EXPECT_FALSE(fs::exists(disk / "missing"));
}

TEST_F(PushCacheFolderTest, OnlyPlainFileNamesLandInTheCacheFolder) {
  const PushCacheFolder cache(disk.path(), testClock);
  const std::string folder = disk.path() + "/.tmp/";
  // A check that looked for the backslash byte without stepping over two-byte characters would
  // refuse this name.
  const std::string odd = GBK("乗") + ".txt";  // its second byte is the byte of "\"
  EXPECT_EQ(cache.CacheFolderPath("movie.avi"), folder + "movie.avi");
  EXPECT_EQ(cache.CacheFolderPath(odd), folder + odd);
  EXPECT_EQ(cache.CacheFolderPath("..movie"), folder + "..movie");
  for (const std::string name : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "..\\x", "x/"}) {
    EXPECT_EQ(cache.CacheFolderPath(name), "") << name;
  }
  // The explicit length keeps the zero byte in the name; a plain literal would end at "a".
  EXPECT_EQ(cache.CacheFolderPath(std::string("a\0b", 3)), "");
  EXPECT_EQ(PushCacheFolder("/srv/pub/", testClock).CacheFolderPath("x"), "/srv/pub//.tmp/x")
      << "nothing added or removed";
}

TEST_F(PushCacheFolderTest, EmptyOrRelativeRootHasNoCacheFolder) {
  // A relative root that names this very disk folder from the working folder.
  const std::string relative = fs::relative(disk.path()).string();
  ASSERT_FALSE(relative.empty());
  ASSERT_NE(relative[0], '/');
  // With clear set, a .blk file is removed at any age, so its survival shows that neither root was
  // cleaned.
  sharetest::WriteText(disk / ".tmp/a.blk", "x");
  for (const std::string& root : {std::string(), relative}) {
    const PushCacheFolder cache(root, testClock);
    EXPECT_FALSE(cache.Usable()) << root;
    EXPECT_EQ(cache.Folder(), "");
    EXPECT_EQ(cache.CacheFolderPath("movie.avi"), "");
    cache.PrepareCacheFolder(true);
  }
  EXPECT_TRUE(fs::exists(disk / ".tmp/a.blk")) << "nothing was cleaned";

  store.SetString("PubRoot", disk.path());
  const PushCacheFolder configured = PushCacheFolder::FromConfig(store, testClock);
  EXPECT_EQ(configured.Folder(), disk.path() + "/.tmp/");
}

TEST(PushCacheFiles, AgeOfMissingFileAndFolderSize) {
  testsupport::TempDir dir;
  platform::Clock clock;
  EXPECT_FALSE(IsFileOlderThanDays(dir / "missing", 0, clock));
  sharetest::WriteText(dir / "a", "12345");
  sharetest::WriteText(dir / "b", "123");
  fs::create_directories(dir / "sub");
  sharetest::WriteText(dir / "sub/c", "1234567");
  EXPECT_EQ(FolderSize(dir.path()), 8u) << "sub-folders are not entered";
  EXPECT_EQ(FolderSize(dir / "missing"), 0u);
}

// A file's age is counted on the clock handed in, to the second.
TEST(PushCacheFiles, AgeIsTakenOnTheGivenClock) {
  testsupport::TempDir dir;
  platform::Clock clock;
  clock.SetScale(0);
  sharetest::WriteText(dir / "a", "x");
  ASSERT_TRUE(platform::SetModifiedTime(dir / "a", clock.WallSeconds()));
  EXPECT_FALSE(IsFileOlderThanDays(dir / "a", 1, clock));
  // Steps are in milliseconds, so this is one whole day.
  clock.Step(86400 * 1000);
  EXPECT_FALSE(IsFileOlderThanDays(dir / "a", 1, clock)) << "a day exactly is not older";
  clock.Step(1000);
  EXPECT_TRUE(IsFileOlderThanDays(dir / "a", 1, clock));
}

}  // namespace
