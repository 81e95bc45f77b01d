// Whole folders of a peer: each listing is asked for through the fake bridge with a request id
// of its own and comes back through the main frame's routing of "ListDir" to that id; its files
// become rows and its sub-folders are asked for in turn. Names from the peer stay inside the
// folder they belong to, a listing that never comes is given up, a peer too busy to list a folder is
// asked again within seconds, and one folder asked for twice keeps both requests. A peer has only
// a few folders asked for at once: the others wait in order for its places.

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/answer_words.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/ui_files/download_harness.h"

namespace {

using namespace filestest;

// A peer's answer that it is too busy to list the folder now.
std::string BusyListing(const std::string& path) { return Listing(path, E("RESULT", "BUSY")); }

class DirectoryDownloadsTest : public DownloadHarness {
 protected:
  // Asks for a folder to be downloaded into local; the request id it was sent with.
  uint32_t RequestFolder(const std::string& source, const std::string& local) {
    DownloadListTask task;
    task.localPath = local;
    task.sources = {source};
    task.retries = 5;
    task.seedName = "seed";
    task.directory = true;
    directories_->RequestDirectory(task);
    return LastRequestId();
  }
  // The SID of the last ReqDir the fake bridge was asked for (0 when none).
  uint32_t LastRequestId() {
    for (auto it = Calls().rbegin(); it != Calls().rend(); ++it) {
      if (it->rfind("ReqDir(", 0) == 0) return static_cast<uint32_t>(std::stoul(it->substr(7)));
    }
    return 0;
  }
  // The ReqDir calls since the last look, without their SIDs ("own,peer,path,flag").
  std::vector<std::string> TakeFolderRequests() {
    std::vector<std::string> requests;
    for (const std::string& call : TakeCalls()) {
      if (call.rfind("ReqDir(", 0) == 0) requests.push_back(call.substr(call.find(',') + 1));
    }
    return requests;
  }
  // The ReqDir calls since the last look, by the folder asked for ("own,peer,path,flag") in their
  // order, with their SIDs.
  std::vector<std::pair<std::string, uint32_t>> TakeFolderRequestIds() {
    std::vector<std::pair<std::string, uint32_t>> requests;
    for (const std::string& call : TakeCalls()) {
      if (call.rfind("ReqDir(", 0) == 0)
        requests.emplace_back(call.substr(call.find(',') + 1), static_cast<uint32_t>(std::stoul(call.substr(7))));
    }
    return requests;
  }
  // Lets every listing under way go overdue as often as it is asked for: all are given up.
  void GiveUpListings() {
    for (int32_t ask = 0; ask < DirectoryDownloads::kListingAsks; ++ask) {
      clock_.Step(DirectoryDownloads::kListingTimeoutMs);
      directories_->ExpireOverdue();
    }
  }
  std::vector<std::string> RowPaths() const {
    std::vector<std::string> paths;
    for (int row = 0; row < table_->RowCount(); ++row) paths.push_back(table_->Row(row).localPath);
    return paths;
  }
};

TEST_F(DirectoryDownloadsTest, AFolderWithTwoFilesAndASubFolderIsFetchedLevelByLevel) {
  const std::string local = Path("music");
  // The scheme in capitals is still a peer source.
  const uint32_t id = RequestFolder("VORN://10002/music", local);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{"10001,10002,/music,0)"});
  EXPECT_EQ(directories_->PendingCount(), 1u);

  SendWithSid("ListDir", id,
              Listing("/music", Entry("a.mp3", 2, 1000) + Entry("pop", 128, 0) + Entry("b.mp3", 2, 2000)));
  // Two rows at once, one more folder asked for.
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{Path("music/a.mp3"), Path("music/b.mp3")}));
  EXPECT_EQ(table_->Row(0).CellText(kDlColSources), "vorn://10002/music/a.mp3|");
  EXPECT_EQ(table_->Row(1).size, 2000u);
  EXPECT_EQ(table_->Row(1).md5, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(table_->Row(1).seedName, "seed");
  const std::vector<std::string> calls = TakeCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "DownloadFile([vorn://10002/music/a.mp3]," + Path("music/a.mp3") +
                          ",seed,00112233445566778899aabbccddeeff,0)");
  EXPECT_EQ(calls[1].substr(calls[1].find(',') + 1), "10001,10002,/music/pop,0)");
  EXPECT_TRUE(std::filesystem::is_directory(local)) << "the folder is made for the service to write into";

  // The sub-folder's listing comes with its path without the leading "/".
  const uint32_t sub = std::stoul(calls[1].substr(7));
  SendWithSid("ListDir", sub, Listing("music/pop", Entry("c.ogg", 2, 3000, "/music/pop")));
  EXPECT_EQ(table_->RowCount(), 3);
  EXPECT_EQ(table_->Row(2).localPath, Path("music/pop/c.ogg"));
  EXPECT_EQ(table_->Row(2).CellText(kDlColSources), "vorn://10002/music/pop/c.ogg|");
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(listings_.LiveCount(), 0u) << "every answered request gave its id up";
  EXPECT_TRUE(failed_.empty());
}

// The expiry tick is asked for when the first listing is asked for and let go when the last one
// is answered, refused or given up; an idle list has none running.
TEST_F(DirectoryDownloadsTest, TheExpiryTickRunsOnlyWhileAListingIsAskedFor) {
  EXPECT_TRUE(expiryTold_.empty());
  const uint32_t music = RequestFolder("vorn://10002/music", Path("music"));
  const uint32_t video = RequestFolder("vorn://10002/video", Path("video"));
  EXPECT_EQ(expiryTold_, std::vector<bool>{true});
  TakeCalls();
  // The answer asks for a sub-folder: requests stay under way throughout.
  SendWithSid("ListDir", music, Listing("/music", Entry("pop", 128, 0)));
  SendWithSid("ListDir", video, Listing("/video", Entry("a.mp4", 2, 1, "/video")));
  EXPECT_EQ(directories_->PendingCount(), 1u);
  EXPECT_EQ(expiryTold_, std::vector<bool>{true});
  GiveUpListings();
  EXPECT_EQ(expiryTold_, (std::vector<bool>{true, false}));

  // A refused folder ends its request; a request that could not be sent starts nothing.
  const uint32_t gone = RequestFolder("vorn://10002/gone", Path("gone"));
  SendWithSid("ListDir", gone, Listing("/gone", E("RESULT", "NOSUCHDIR")));
  EXPECT_EQ(expiryTold_, (std::vector<bool>{true, false, true, false}));
  // The last folder of an answer that could not be written ends its request too.
  const uint32_t blocked = RequestFolder("vorn://10002/music", Path("song.mp3/inside"));
  testsupport::WriteBytes(Path("song.mp3"), "m");
  SendWithSid("ListDir", blocked, Listing("/music", Entry("a.mp3", 2, 1)));
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(expiryTold_, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(DirectoryDownloadsTest, OneFolderAskedForTwiceKeepsBothRequests) {
  const uint32_t first = RequestFolder("vorn://10002/music/", Path("one"));
  const uint32_t second = RequestFolder("vorn://10002/music", Path("two"));
  ASSERT_NE(first, second);
  EXPECT_EQ(TakeFolderRequests(), (std::vector<std::string>{"10001,10002,/music,0)", "10001,10002,/music,0)"}));
  SendWithSid("ListDir", second, Listing("/music/", Entry("a.mp3", 2, 1)));
  SendWithSid("ListDir", first, Listing("/music", Entry("a.mp3", 2, 1)));
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{Path("two/a.mp3"), Path("one/a.mp3")}));
  // An answer again for a request that is done is dropped.
  SendWithSid("ListDir", first, Listing("/music", Entry("late.mp3", 2, 1)));
  EXPECT_EQ(table_->RowCount(), 2);
}

// A listing that does not come is asked for again, under a new id (an answer to the old one is
// dropped), and given up when the last asking goes unanswered too.
TEST_F(DirectoryDownloadsTest, AListingThatNeverComesIsAskedAgainThenGivenUp) {
  uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  TakeCalls();
  clock_.Step(DirectoryDownloads::kListingTimeoutMs - 1);
  directories_->ExpireOverdue();
  EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{});
  for (int32_t ask = 1; ask < DirectoryDownloads::kListingAsks; ++ask) {
    clock_.Step(ask == 1 ? 1 : DirectoryDownloads::kListingTimeoutMs);
    directories_->ExpireOverdue();
    const uint32_t again = LastRequestId();
    EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{"10001,10002,/music,0)"}) << ask;
    EXPECT_NE(again, id);
    EXPECT_FALSE(platform::IsMessageReceiver(id));
    EXPECT_EQ(directories_->PendingCount(), 1u);
    id = again;
  }
  EXPECT_TRUE(failed_.empty());
  clock_.Step(DirectoryDownloads::kListingTimeoutMs);
  directories_->ExpireOverdue();
  EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{});
  EXPECT_EQ(directories_->PendingCount(), 0u);
  ASSERT_EQ(failed_.size(), 1u);
  EXPECT_EQ(failed_[0], "vorn://10002/music " + GBK("目录列表没有到达"));
  // Its id is gone: an answer that comes after all reaches no window.
  EXPECT_FALSE(platform::IsMessageReceiver(id));
  SendWithSid("ListDir", id, Listing("/music", Entry("a.mp3", 2, 1)));
  EXPECT_EQ(table_->RowCount(), 0);
}

// A peer too busy to list the folder says so: the folder is asked for again within seconds, after
// a wait that doubles with each busy answer up to its most, and such askings do not count towards
// the askings of a listing that was lost on the way.
TEST_F(DirectoryDownloadsTest, AFolderWhosePeerIsBusyIsAskedForAgainWithinSeconds) {
  uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  TakeCalls();
  int64_t wait = DirectoryDownloads::kBusyRetryMs;
  for (int32_t busy = 0; busy < DirectoryDownloads::kListingAsks + 2; ++busy) {
    SCOPED_TRACE(busy);
    SendWithSid("ListDir", id | answerword::kListingBusySidBit, BusyListing("/music"));
    EXPECT_EQ(directories_->PendingCount(), 1u);
    clock_.Step(wait - 1);
    directories_->ExpireOverdue();
    EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{});
    clock_.Step(1);
    directories_->ExpireOverdue();
    const uint32_t again = LastRequestId();
    EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{"10001,10002,/music,0)"});
    EXPECT_NE(again, id);
    EXPECT_FALSE(platform::IsMessageReceiver(id));
    id = again;
    wait = std::min(wait * 2, DirectoryDownloads::kBusyRetryMaxMs);
  }
  EXPECT_EQ(wait, DirectoryDownloads::kBusyRetryMaxMs) << "the waits reached their most";
  // A listing lost on the way after that is asked for again as ever.
  clock_.Step(DirectoryDownloads::kListingTimeoutMs);
  directories_->ExpireOverdue();
  id = LastRequestId();
  EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{"10001,10002,/music,0)"});
  SendWithSid("ListDir", id, Listing("/music", Entry("a.mp3", 2, 1)));
  EXPECT_EQ(RowPaths(), std::vector<std::string>{Path("music/a.mp3")});
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(directories_->MostAsks(), 2) << "the busy answers' askings do not count";
  EXPECT_EQ(directories_->MostAskings(), DirectoryDownloads::kListingAsks + 4) << "every asking counted";
  EXPECT_TRUE(failed_.empty());
}

// A peer that stays busy does not keep the folder asked for: after its last busy answer allowed
// the folder is given up, told as a listing that did not come.
TEST_F(DirectoryDownloadsTest, AFolderWhosePeerStaysBusyIsGivenUp) {
  uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  for (int32_t busy = 0; busy < DirectoryDownloads::kBusyAnswers; ++busy) {
    SendWithSid("ListDir", id | answerword::kListingBusySidBit, BusyListing("/music"));
    // A busy answer that came again counts once.
    SendWithSid("ListDir", id | answerword::kListingBusySidBit, BusyListing("/music"));
    clock_.Step(DirectoryDownloads::kBusyRetryMaxMs);
    directories_->ExpireOverdue();
    ASSERT_NE(LastRequestId(), id) << busy;
    id = LastRequestId();
  }
  EXPECT_TRUE(failed_.empty());
  EXPECT_EQ(directories_->PendingCount(), 1u);
  SendWithSid("ListDir", id | answerword::kListingBusySidBit, BusyListing("/music"));
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(failed_, std::vector<std::string>{"vorn://10002/music " + GBK("目录列表没有到达")});
  EXPECT_FALSE(platform::IsMessageReceiver(id));
  EXPECT_EQ(directories_->MostAsks(), 1);
}

// A part of a listing lost on the way: the listing is asked for again and comes whole again; the
// files that came the first time get no second row, the others all come.
TEST_F(DirectoryDownloadsTest, AListingWithALostPartComesWholeWhenAskedAgain) {
  const uint32_t first = RequestFolder("vorn://10002/music", Path("music"));
  const std::string one = Listing("/music", Entry("a.mp3", 2, 1) + Entry("b.mp3", 2, 1), 10002, 3, false);
  const std::string two = Listing("/music", Entry("c.mp3", 2, 1), 10002, 3, false);
  const std::string three = Listing("/music", Entry("d.mp3", 2, 1), 10002, 3, true);
  SendWithSid("ListDir", first, one);
  SendWithSid("ListDir", first, three);
  clock_.Step(DirectoryDownloads::kListingTimeoutMs);
  directories_->ExpireOverdue();
  const uint32_t second = LastRequestId();
  ASSERT_NE(second, first);
  SendWithSid("ListDir", second, one);
  SendWithSid("ListDir", second, two);
  EXPECT_EQ(directories_->PendingCount(), 1u) << "the third part of the second asking is still to come";
  SendWithSid("ListDir", second, three);
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{Path("music/a.mp3"), Path("music/b.mp3"), Path("music/d.mp3"),
                                                  Path("music/c.mp3")}));
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_TRUE(failed_.empty());
}

// A folder download whose sub-folders' listings never come is told once, when the last of them
// is given up (not once a folder: the boxes opened over one another); another folder download
// under way meanwhile is told on its own. The folders that wait for their silent peer are given
// up with the listings asked for.
TEST_F(DirectoryDownloadsTest, AFolderDownloadIsToldOnceWhateverNumberOfItsFoldersFailed) {
  const uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  std::string folders;
  for (int i = 0; i < 20; ++i) folders += Entry("s" + std::to_string(i), 128, 0);
  SendWithSid("ListDir", id, Listing("/music", folders));
  EXPECT_EQ(directories_->PendingCount(), DirectoryDownloads::kAskedAtOnce);
  EXPECT_EQ(directories_->FoldersWaiting(), 20u - DirectoryDownloads::kAskedAtOnce);
  // Of another peer, whose places are free.
  const uint32_t other = RequestFolder("vorn://10003/films", Path("films"));
  SendWithSid("ListDir", other, Listing("/films", E("RESULT", "NOSUCHDIR"), 10003));
  EXPECT_EQ(failed_, std::vector<std::string>{"vorn://10003/films " + GBK("对方没有这个目录")});

  GiveUpListings();
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(directories_->FoldersWaiting(), 0u);
  ASSERT_EQ(failed_.size(), 2u);
  EXPECT_EQ(failed_[1], "vorn://10002/music/s0 " + GBK("目录列表没有到达（另有 19 个目录也无法下载）"));
}

// A folder of 300 sub-folders from a peer whose service lists two folders of one asker at a time,
// lets four more wait and turns the rest away busy: the sub-folders are asked for a few at a time,
// in the order of the listing, so none is turned away or given up, and every file arrives. (Asked
// for all at once, they were turned away but six, and retried together on the same waits, six
// getting in each time, until most were given up.)
TEST_F(DirectoryDownloadsTest, AWideFolderIsAskedForAFewSubFoldersAtATimeAndComesWhole) {
  constexpr int kFolders = 300;
  constexpr size_t kPeerUnderWay = 2;
  constexpr size_t kPeerWaiting = 4;
  std::string folders;
  for (int i = 0; i < kFolders; ++i) folders += Entry("s" + std::to_string(i), 128, 0);
  RequestFolder("vorn://10002/music", Path("music"));
  // The peer's listings of this asker, under way and waiting: SID and path.
  std::deque<std::pair<uint32_t, std::string>> underWay;
  std::deque<std::pair<uint32_t, std::string>> waiting;
  std::vector<std::string> asked;
  int busy = 0;
  size_t mostOutstanding = 0;
  for (int step = 0; step < 20000 && directories_->PendingCount() > 0; ++step) {
    for (const auto& [request, id] : TakeFolderRequestIds()) {
      const std::string path = request.substr(12, request.rfind(',') - 12);  // after "10001,10002,"
      asked.push_back(path);
      if (underWay.size() < kPeerUnderWay) {
        underWay.emplace_back(id, path);
      } else if (waiting.size() < kPeerWaiting) {
        waiting.emplace_back(id, path);
      } else {
        ++busy;
        SendWithSid("ListDir", id | answerword::kListingBusySidBit, BusyListing(path));
      }
    }
    mostOutstanding = std::max(mostOutstanding, directories_->PendingCount());
    // The peer lists the oldest under way and starts the oldest waiting, a tenth of a second a
    // listing.
    if (!underWay.empty()) {
      const auto [id, path] = underWay.front();
      underWay.pop_front();
      if (!waiting.empty()) {
        underWay.push_back(waiting.front());
        waiting.pop_front();
      }
      SendWithSid("ListDir", id, path == "/music" ? Listing(path, folders) : Listing(path, Entry("f.mp3", 2, 1, path)));
    }
    clock_.Step(100);
    directories_->ExpireOverdue();
  }
  EXPECT_EQ(failed_, std::vector<std::string>{});
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(directories_->FoldersWaiting(), 0u);
  EXPECT_EQ(table_->RowCount(), kFolders) << "one file of each sub-folder";
  EXPECT_LE(mostOutstanding, DirectoryDownloads::kAskedAtOnce);
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(directories_->MostAskings(), 1);
  ASSERT_EQ(asked.size(), static_cast<size_t>(kFolders + 1));
  for (int i = 0; i < kFolders; ++i) EXPECT_EQ(asked[static_cast<size_t>(i + 1)], "/music/s" + std::to_string(i));
}

// A peer's places are its own: a peer that is slow to list holds back only its own folders. A
// folder answered busy keeps its place while it waits to be asked again; a listing that ends in
// any way (arrived whole, a folder the peer does not have, given up) gives its place to the next
// folder of its peer.
TEST_F(DirectoryDownloadsTest, AFolderWaitsForAPlaceOfItsOwnPeerOnly) {
  static_assert(DirectoryDownloads::kAskedAtOnce == 2, "the steps below count two places");
  const uint32_t music = RequestFolder("vorn://10002/music", Path("music"));
  const uint32_t video = RequestFolder("vorn://10003/video", Path("video"));
  SendWithSid("ListDir", music,
              Listing("/music", Entry("s0", 128, 0) + Entry("s1", 128, 0) + Entry("s2", 128, 0) + Entry("s3", 128, 0) +
                                    Entry("s4", 128, 0) + Entry("s5", 128, 0)));
  SendWithSid("ListDir", video,
              Listing("/video", Entry("v0", 128, 0) + Entry("v1", 128, 0) + Entry("v2", 128, 0), 10003));
  std::map<std::string, uint32_t> ids;
  const auto asked = [&] {
    std::vector<std::string> paths;
    for (const auto& [request, id] : TakeFolderRequestIds()) {
      const std::string path = request.substr(12, request.rfind(',') - 12);
      ids[path] = id;
      paths.push_back(path);
    }
    return paths;
  };
  EXPECT_EQ(asked(),
            (std::vector<std::string>{"/music", "/video", "/music/s0", "/music/s1", "/video/v0", "/video/v1"}));
  EXPECT_EQ(directories_->PendingCount(), 4u);
  EXPECT_EQ(directories_->FoldersWaiting(), 5u);

  // Busy: asked again in its own place.
  SendWithSid("ListDir", ids["/music/s0"] | answerword::kListingBusySidBit, BusyListing("/music/s0"));
  EXPECT_EQ(asked(), std::vector<std::string>{});
  clock_.Step(DirectoryDownloads::kBusyRetryMs);
  directories_->ExpireOverdue();
  EXPECT_EQ(asked(), std::vector<std::string>{"/music/s0"});
  // A listing in parts ends with its last.
  SendWithSid("ListDir", ids["/music/s1"], Listing("/music/s1", Entry("a.mp3", 2, 1, "/music/s1"), 10002, 2, false));
  EXPECT_EQ(asked(), std::vector<std::string>{});
  SendWithSid("ListDir", ids["/music/s1"], Listing("/music/s1", Entry("b.mp3", 2, 1, "/music/s1"), 10002, 2, true));
  EXPECT_EQ(asked(), std::vector<std::string>{"/music/s2"});
  // A folder the peer does not have.
  SendWithSid("ListDir", ids["/music/s2"], Listing("/music/s2", E("RESULT", "NOSUCHDIR")));
  EXPECT_EQ(asked(), std::vector<std::string>{"/music/s3"});
  // The other peer's folders went on meanwhile, in their own places.
  SendWithSid("ListDir", ids["/video/v0"], Listing("/video/v0", "", 10003));
  EXPECT_EQ(asked(), std::vector<std::string>{"/video/v2"});
  // Lost on the way: asked again in its place, and given up after its last asking.
  const auto expire = [&] {
    clock_.Step(DirectoryDownloads::kListingTimeoutMs);
    directories_->ExpireOverdue();
    std::vector<std::string> again = asked();
    std::sort(again.begin(), again.end());
    return again;
  };
  EXPECT_EQ(expire(), (std::vector<std::string>{"/music/s0", "/music/s3", "/video/v1", "/video/v2"}));
  SendWithSid("ListDir", ids["/music/s3"], Listing("/music/s3", "", 10002));
  EXPECT_EQ(asked(), std::vector<std::string>{"/music/s4"});
  EXPECT_EQ(expire(), (std::vector<std::string>{"/music/s0", "/music/s4", "/video/v1", "/video/v2"}));
  // The peer listed a folder since s0 was asked for: s5 still goes in s0's place.
  EXPECT_EQ(expire(), (std::vector<std::string>{"/music/s4", "/music/s5"}));
  EXPECT_EQ(directories_->FoldersWaiting(), 0u);
  ASSERT_EQ(failed_.size(), 1u) << "the video download is settled";
  EXPECT_EQ(failed_[0], "vorn://10003/video/v1 " + GBK("目录列表没有到达（另有 1 个目录也无法下载）"));
  SendWithSid("ListDir", ids["/music/s4"], Listing("/music/s4", "", 10002));
  SendWithSid("ListDir", ids["/music/s5"], Listing("/music/s5", "", 10002));
  EXPECT_EQ(directories_->PendingCount(), 0u);
  ASSERT_EQ(failed_.size(), 2u);
  EXPECT_EQ(failed_[1], "vorn://10002/music/s2 " + GBK("对方没有这个目录（另有 1 个目录也无法下载）"));
}

// A peer that lists none of the folders asked for until the one first asked is given up, lost on
// the way or turned away busy each time, is taken to be gone: the folders that wait for it are
// given up with that one, in the same notice, and not asked for one after another (which would
// take an hour a hundred folders). A listing of the peer meanwhile keeps them (above).
TEST_F(DirectoryDownloadsTest, TheFoldersThatWaitForAPeerThatListsNothingAreGivenUpWithIt) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "busy" : "silent");
    failed_.clear();
    const uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
    TakeCalls();
    std::string folders;
    for (int i = 0; i < 6; ++i) folders += Entry("s" + std::to_string(i), 128, 0);
    SendWithSid("ListDir", id, Listing("/music", folders));
    std::set<std::string> asked;
    for (int round = 0; directories_->PendingCount() > 0 && round < 100; ++round) {
      for (const auto& [request, sid] : TakeFolderRequestIds()) {
        const std::string path = request.substr(12, request.rfind(',') - 12);
        asked.insert(path);
        if (busy) SendWithSid("ListDir", sid | answerword::kListingBusySidBit, BusyListing(path));
      }
      clock_.Step(busy ? DirectoryDownloads::kBusyRetryMaxMs : DirectoryDownloads::kListingTimeoutMs);
      directories_->ExpireOverdue();
    }
    EXPECT_EQ(directories_->PendingCount(), 0u);
    EXPECT_EQ(directories_->FoldersWaiting(), 0u);
    EXPECT_EQ(asked, (std::set<std::string>{"/music/s0", "/music/s1"}));
    EXPECT_EQ(failed_,
              std::vector<std::string>{"vorn://10002/music/s0 " + GBK("目录列表没有到达（另有 5 个目录也无法下载）")});
  }
}

// Names in a listing come from the peer: one that could lead out of the folder is refused, the
// others are downloaded.
TEST_F(DirectoryDownloadsTest, HostileNamesInAListingAreRefused) {
  const uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  TakeCalls();
  const std::vector<std::string> hostile = {"..",      ".",        "",           "../../.bashrc",
                                            "a/b.mp3", "a\\b.mp3", "x\x01y.mp3", std::string("n\0l.mp3", 7)};
  std::string entries;
  for (const std::string& name : hostile) entries += Entry(name, 2, 1);
  entries += Entry("..", 128, 0) + Entry("sub/..", 128, 0);
  // A double-byte character whose second byte is 0x5C is no separator.
  const std::string gbkName = std::string("\xD5\x5C") + ".mp3";
  entries += Entry("ok.mp3", 2, 1) + Entry(gbkName, 2, 1);
  SendWithSid("ListDir", id, Listing("/music", entries));
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{Path("music/ok.mp3"), Path("music/" + gbkName)}));
  EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{}) << "no folder of a hostile name is asked for";
}

// A refused name is written to the console quoted, escapes and line breaks shown as text: what
// the peer sent neither ends the line nor reaches the terminal.
TEST_F(DirectoryDownloadsTest, ARefusedNameIsLoggedQuoted) {
  const uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  testsupport::StartLogCapture();
  SendWithSid("ListDir", id, Listing("/music", Entry("../\x1b[2J\x1b]0;x\x07\nfake line", 2, 1)));
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_EQ(console,
            "Vorn: the name \"../\\x1B[2J\\x1B]0;x\\x07\\nfake line\" in the listing of \"vorn://10002/music\" is "
            "refused\n");
}

// A large folder comes in several answers ("Total"): the request stays until the last.
TEST_F(DirectoryDownloadsTest, AListingInPartsIsTakenWhole) {
  const uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  SendWithSid("ListDir", id, Listing("/music", Entry("a.mp3", 2, 1), 10002, 2, false));
  EXPECT_EQ(table_->RowCount(), 1);
  EXPECT_EQ(directories_->PendingCount(), 1u);
  SendWithSid("ListDir", id, Listing("/music", Entry("b.mp3", 2, 1), 10002, 2, true));
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{Path("music/a.mp3"), Path("music/b.mp3")}));
  EXPECT_EQ(directories_->PendingCount(), 0u);
}

// A part of a listing that the peer's service hands over twice (a part sent again whose first copy
// came) is no part of its own: its files get no second row (no "name(1)" copy), and the request
// waits for the parts still to come, whose files all arrive.
TEST_F(DirectoryDownloadsTest, APartThatComesAgainIsTakenOnce) {
  const uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  const std::string first = Listing("/music", Entry("a.mp3", 2, 1) + Entry("b.mp3", 2, 1), 10002, 3, false);
  SendWithSid("ListDir", id, first);
  SendWithSid("ListDir", id, first);
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{Path("music/a.mp3"), Path("music/b.mp3")}));
  EXPECT_EQ(directories_->PendingCount(), 1u) << "two parts of three are still to come";
  // A part that overlaps what came brings its new entries only.
  SendWithSid("ListDir", id, Listing("/music", Entry("b.mp3", 2, 1) + Entry("c.mp3", 2, 1), 10002, 3, false));
  EXPECT_EQ(directories_->PendingCount(), 1u);
  SendWithSid("ListDir", id, Listing("/music", Entry("d.mp3", 2, 1), 10002, 3, true));
  EXPECT_EQ(RowPaths(), (std::vector<std::string>{Path("music/a.mp3"), Path("music/b.mp3"), Path("music/c.mp3"),
                                                  Path("music/d.mp3")}));
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(failed_, std::vector<std::string>{});
}

// The files of a large folder go into the table a slice a turn, asked for through continueTasks,
// in the order of the listing; a listing that comes meanwhile goes in after them.
TEST_F(DirectoryDownloadsTest, TheFilesOfALargeFolderGoInBySlicesInTheirOrder) {
  int asked = 0;
  directories_ = std::make_unique<DirectoryDownloads>(DirectoryDownloadLinks{
      *table_, listings_, clock_, [] { return kOwnUid; },
      [](const std::string& folder) { return platform::MakeDirs(folder); },
      [this](const std::string& source, const std::string& why) { failed_.push_back(source + " " + why); }, [](bool) {},
      [&asked] { ++asked; }});
  const size_t slice = DirectoryDownloads::kTaskSlice;
  const size_t count = 2 * slice + 7;
  std::string entries;
  for (size_t i = 0; i < count; ++i) entries += Entry("f" + std::to_string(i) + ".mp3", 2, 1);
  const uint32_t music = RequestFolder("vorn://10002/music", Path("music"));
  const uint32_t video = RequestFolder("vorn://10002/video", Path("video"));
  SendWithSid("ListDir", music, Listing("/music", entries));
  EXPECT_EQ(table_->RowCount(), static_cast<int>(slice)) << "the first slice at once";
  EXPECT_EQ(asked, 1);
  SendWithSid("ListDir", video, Listing("/video", Entry("v.mp4", 2, 1, "/video")));
  EXPECT_EQ(table_->RowCount(), static_cast<int>(slice)) << "behind the files that wait";
  EXPECT_EQ(directories_->TasksWaiting(), count - slice + 1);
  while (directories_->PutTaskSlice()) {
  }
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(table_->RowCount(), static_cast<int>(count + 1));
  for (size_t i = 0; i < count; ++i)
    ASSERT_EQ(table_->Row(static_cast<int>(i)).localPath, Path("music/f" + std::to_string(i) + ".mp3")) << i;
  EXPECT_EQ(table_->Row(static_cast<int>(count)).localPath, Path("video/v.mp4"));
  EXPECT_FALSE(directories_->PutTaskSlice());
}

// A folder download whose entries still wait to go in is not settled: a sub-folder that failed
// from the first slice is told with the one that fails from the last, in one notice.
TEST_F(DirectoryDownloadsTest, AFolderDownloadIsToldOnceItsWaitingEntriesHaveGoneIn) {
  directories_ = std::make_unique<DirectoryDownloads>(DirectoryDownloadLinks{
      *table_, listings_, clock_, [] { return kOwnUid; },
      [](const std::string& folder) { return platform::MakeDirs(folder); },
      [this](const std::string& source, const std::string& why) { failed_.push_back(source + " " + why); }, [](bool) {},
      [] {}});
  std::string entries = Entry("gone", 128, 0);
  for (size_t i = 0; i < DirectoryDownloads::kTaskSlice; ++i) entries += Entry("f" + std::to_string(i) + ".mp3", 2, 1);
  entries += Entry("late", 128, 0);
  const uint32_t music = RequestFolder("vorn://10002/music", Path("music"));
  SendWithSid("ListDir", music, Listing("/music", entries));
  const uint32_t gone = LastRequestId();
  SendWithSid("ListDir", gone, Listing("/music/gone", E("RESULT", "NOSUCHDIR")));
  EXPECT_EQ(failed_, std::vector<std::string>{}) << "entries of the folder still wait";
  while (directories_->PutTaskSlice()) {
  }
  const uint32_t late = LastRequestId();
  ASSERT_NE(late, gone);
  SendWithSid("ListDir", late, Listing("/music/late", E("RESULT", "NOSUCHDIR")));
  EXPECT_EQ(failed_,
            std::vector<std::string>{"vorn://10002/music/gone " + GBK("对方没有这个目录（另有 1 个目录也无法下载）")});
}

// Answers that are not the asked peer's, for the asked folder, are not taken; a folder the peer
// does not have is told; sources that are not a peer's folder are not asked for.
TEST_F(DirectoryDownloadsTest, WrongAnswersAndSourcesAreNotTaken) {
  const uint32_t id = RequestFolder("vorn://10002/music", Path("music"));
  SendWithSid("ListDir", id, Listing("/music", Entry("a.mp3", 2, 1), 10003));
  SendWithSid("ListDir", id, Listing("/films", Entry("a.mp3", 2, 1)));
  EXPECT_EQ(table_->RowCount(), 0);
  EXPECT_EQ(directories_->PendingCount(), 1u);
  SendWithSid("ListDir", id, Listing("/music", E("RESULT", "NOSUCHDIR"), 10002));
  EXPECT_EQ(directories_->PendingCount(), 0u);
  EXPECT_EQ(failed_, std::vector<std::string>{"vorn://10002/music " + GBK("对方没有这个目录")});
  TakeCalls();

  DownloadListTask task;
  task.localPath = Path("x");
  task.directory = true;
  task.sources = {"vorn://10002", "vorn://abc/music", "vorn://10004/", "http://host/music", "vorn://10005/music"};
  directories_->RequestDirectory(task);
  // No folder after the id, no id: passed over; the web source ends the requests.
  EXPECT_EQ(TakeFolderRequests(), std::vector<std::string>{"10001,10004,/,0)"});
}

}  // namespace
