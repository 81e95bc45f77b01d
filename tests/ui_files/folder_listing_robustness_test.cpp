// A peer's folder listing as the folder page and a folder download read it, against its fuzz seeds
// (one of 800 entries, past the size the page reads aside), prefixes and random edits of them, and
// the seed corpus replayed: the page takes no more parts than announced, every name downloaded
// stays inside its folder.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/folder_listing.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::string E(const std::string& tag, const std::string& value) { return "<" + tag + ">" + value + "</" + tag + ">\n"; }

std::string Entry(const std::string& name, int type, const std::string& path = "/music/") {
  return "<RI>" + E("RU", "10002") + E("RN", name) + E("RP", path) + E("RE", type == 128 ? "" : "mp3") +
         E("RT", std::to_string(type)) + E("SL", "3000") + E("M", std::string(32, 'a')) + E("T", "2009-3-1") + "</RI>";
}

std::string Listing(const std::string& entries, const std::string& total, const std::string& path = "/music") {
  return E("Cmd", "ListDir") + E("UID", "10002") + E("Path", path) + E("Total", total) + E("BadFileNum", "1") +
         "<DirList>" + entries + "</DirList>";
}

std::vector<FuzzSeed> Seeds() {
  std::string many;
  for (int i = 0; i < 800; ++i) many += Entry("file-" + std::to_string(i) + ".mp3", 2);
  return {
      {"two_files_and_a_folder", BytesOf(Listing(Entry("a.mp3", 2) + Entry("b.mp3", 2) + Entry("pop", 128), "1")),
       true},
      {"one_part_of_two", BytesOf(Listing(Entry("a.mp3", 2), "2")), true},
      {"hostile_names", BytesOf(Listing(Entry("..", 128) + Entry("a/../../b", 2) + Entry("c\\d", 2), "1")), true},
      {"no_such_folder", BytesOf(Listing(E("RESULT", "NOSUCHDIR"), "1")), false},
      {"root_without_total",
       BytesOf(E("UID", "10002") + E("Path", "") + "<DirList>" + Entry("x", 2, "/") + "</DirList>"), true},
      {"many_entries", BytesOf(Listing(many, "1")), true},
      {"empty", {}, false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedFolderListing(data, size); }

VORN_FUZZ_REPLAY_TESTS(FolderListingRobustnessTest, Feed, Seeds, "folder_listing", 20, 20240701)

}  // namespace
