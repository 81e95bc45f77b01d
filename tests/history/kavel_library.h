/*
 * Resolves the exports of the history library by name into function pointers, so that tests call
 * them as a program loading it at run time would. KavelTest builds the sandbox and the library,
 * and its SetUp checks the load, creates the folder and only then names it to the store. From
 * there a test can compare two views: the records the store returns from memory and the bytes its
 * saves left on disk.
 */
#pragma once
// The built Kavel.so loaded fresh with dlopen, its exports typed, and a history folder of its own
// in a sandbox. Each test gets a freshly loaded library, so the store starts empty.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/api/kavel_exports.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"

#ifndef VORN_KAVEL_PATH
#error "VORN_KAVEL_PATH must name the built Kavel.so"
#endif

namespace testsupport {

struct KavelLibrary {
  // Must stay the first member: initializers run in declaration order, and each pointer below is
  // looked up through it. The pointers are no longer usable once the library is closed.
  SharedLibrary library{VORN_KAVEL_PATH};
  // The pointer type comes from the declaration in kavel_exports.h, so a changed signature reaches
  // the callers at compile time. The quoted name is matched only at run time and has to be kept
  // equal by hand.
  decltype(&::profileInit) init = library.Get<decltype(::profileInit)>("profileInit");
  decltype(&::profileFree) free = library.Get<decltype(::profileFree)>("profileFree");
  decltype(&::profileSetModifyTag) setModifyTag = library.Get<decltype(::profileSetModifyTag)>("profileSetModifyTag");
  decltype(&::profileReLoadAll) reloadAll = library.Get<decltype(::profileReLoadAll)>("profileReLoadAll");
  decltype(&::profileWriteAll) writeAll = library.Get<decltype(::profileWriteAll)>("profileWriteAll");
  decltype(&::profileWriteBrowse) writeBrowse = library.Get<decltype(::profileWriteBrowse)>("profileWriteBrowse");
  decltype(&::profileWriteDownload) writeDownload =
      library.Get<decltype(::profileWriteDownload)>("profileWriteDownload");
  decltype(&::profileWriteQuery) writeQuery = library.Get<decltype(::profileWriteQuery)>("profileWriteQuery");
  decltype(&::profileAppBrowse) appBrowse = library.Get<decltype(::profileAppBrowse)>("profileAppBrowse");
  decltype(&::profileAppDownload) appDownload = library.Get<decltype(::profileAppDownload)>("profileAppDownload");
  decltype(&::profileAppQuery) appQuery = library.Get<decltype(::profileAppQuery)>("profileAppQuery");
  decltype(&::profileDelBrowse) delBrowse = library.Get<decltype(::profileDelBrowse)>("profileDelBrowse");
  decltype(&::profileDelDownload) delDownload = library.Get<decltype(::profileDelDownload)>("profileDelDownload");
  decltype(&::profileDelQuery) delQuery = library.Get<decltype(::profileDelQuery)>("profileDelQuery");
  decltype(&::profileReadBrowseTime) readBrowseTime =
      library.Get<decltype(::profileReadBrowseTime)>("profileReadBrowseTime");
  decltype(&::profileReadBrowseID) readBrowseId = library.Get<decltype(::profileReadBrowseID)>("profileReadBrowseID");
  decltype(&::profileReadDownloadTime) readDownloadTime =
      library.Get<decltype(::profileReadDownloadTime)>("profileReadDownloadTime");
  decltype(&::profileReadQueryTime) readQueryTime =
      library.Get<decltype(::profileReadQueryTime)>("profileReadQueryTime");
  decltype(&::profileRemoveAll) removeAll = library.Get<decltype(::profileRemoveAll)>("profileRemoveAll");
  decltype(&::profileRemoveHistoryBrowse) removeBrowse =
      library.Get<decltype(::profileRemoveHistoryBrowse)>("profileRemoveHistoryBrowse");
  decltype(&::profileRemoveHistoryDownload) removeDownload =
      library.Get<decltype(::profileRemoveHistoryDownload)>("profileRemoveHistoryDownload");
  decltype(&::profileRemoveHistoryQuery) removeQuery =
      library.Get<decltype(::profileRemoveHistoryQuery)>("profileRemoveHistoryQuery");
  decltype(&::Recommend) recommend = library.Get<decltype(::Recommend)>("Recommend");

  // The export's result is dropped, so a failed read can look like an empty list. Reading also
  // sets the order that later delete positions refer to: after this call, position 0 is the newest
  // record.
  std::vector<BrowseRecord> Browse() {
    std::vector<BrowseRecord> out;
    readBrowseTime(&out);
    return out;
  }
  std::vector<DownloadRecord> Downloads() {
    std::vector<DownloadRecord> out;
    readDownloadTime(&out);
    return out;
  }
  std::vector<QueryRecord> Queries() {
    std::vector<QueryRecord> out;
    readQueryTime(&out);
    return out;
  }
};

// A fresh library with the history folder <sandbox>/History of user kUid.
class KavelTest : public ::testing::Test {
 protected:
  // The file readers below spell this number out in their file names, so both change together.
  static constexpr int32_t kUid = 123456;

  // A failed ASSERT here keeps the test body from running, so no test calls through pointers of a
  // library that did not load.
  void SetUp() override {
    ASSERT_TRUE(kavel.library.Loaded()) << VORN_KAVEL_PATH;
    ASSERT_NE(kavel.recommend, nullptr);
    std::filesystem::create_directories(folder());
    kavel.init(kUid, folder());
  }

  std::string folder() const { return sandbox / "History"; }
  // A file of the history folder.
  std::string file(const std::string& name) const { return folder() + "/" + name; }
  // Shows only what has been saved: after nine appends this is still "", and the tenth brings all
  // ten lines.
  std::string BrowseFile() const { return ReadBytes(file("123456_browse_H7.vrx")); }
  std::string DownloadFile() const { return ReadBytes(file("123456_download_H7.vrx")); }
  std::string QueryFile() const { return ReadBytes(file("123456_query_H7.vrx")); }

  // Declared before the library and therefore destroyed after it, so the sandbox outlasts the
  // store that writes into it.
  TempDir sandbox;
  KavelLibrary kavel;
};

}  // namespace testsupport
