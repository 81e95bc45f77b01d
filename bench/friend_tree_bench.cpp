// The my-network tree's friend branch with many friends: the branch built from a friend file of
// 2,000 friends in 20 groups, then one answer with every friend's information put on the nodes
// (what a refresh of the friends does; the names change from round to round, so that every node's
// text changes), against the reference of looking each user's nodes up one at a time over the
// whole branch. Then the same on the my-network page of the assembled main window, every group
// open, with the user-interface thread's responsiveness meanwhile (probes posted to its event
// queue; see bench/page_window.h). Runs on $DISPLAY, or on an Xvfb of its own when there is none.
//     friend_tree_bench [friends] [groups] [rounds]     (defaults 2000, 20, 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/page_window.h"
#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/process_sandbox.h"
#include "ui/people/core/myvorn_tree.h"
#include "ui/people/myvorn_page.h"
#include "ui/views/left_view.h"

namespace {

class SilentLink : public MyvornLink, public FriendFileNotices {
 public:
  explicit SilentLink(const std::string& dir) : file(dir, *this, clock) {}
  UserId OwnUid() const override { return UserId{10001}; }
  int32_t OwnLevel() const override { return 3; }
  int64_t NowMs() const override { return 0; }
  void AskSites(TreeBranch) override {}
  void AskDescription(UserId) override {}
  void AskFriendList(uint32_t, UserId) override {}
  void AskUserInfo(const std::vector<UserId>&) override {}
  void ContinueUserInfo() override {}
  bool LoadFriendGroups(std::vector<FriendGroup>& groups) override { return file.LoadFriendGroups(groups); }
  bool AddFriend(UserId, const std::string&) override { return false; }
  bool RemoveFriend(UserId) override { return false; }
  bool AddGroup(const std::string&) override { return false; }
  bool DeleteGroup(const std::string&, bool) override { return false; }
  bool RenameGroup(const std::string&, const std::string&) override { return false; }
  bool MoveFriend(UserId, const std::string&) override { return false; }
  bool LoadBookmarks(std::vector<BookmarkGroup>&) override { return false; }
  void ShowBox(const std::string&, const std::string&) override {}
  void ShowFriendFileBox(const std::string&, const std::string&) override {}
  bool Confirm(const std::string&, const std::string&) override { return false; }
  bool AskGroupName(std::string&) override { return false; }
  bool AskNewGroupName(const std::string&, std::string&) override { return false; }
  void RunMassMessage(const std::vector<UserId>&) override {}
  void OpenSite(const std::string&) override {}
  void OpenWebLink(const std::string&) override {}
  void OpenHomePage(UserId) override {}
  void OpenChat(const PeerNodeInfo&) override {}

  platform::Clock clock;
  FriendFile file;
};

// The friend file of that many friends spread over the groups.
std::string FriendFileText(int friends, int groups) {
  std::string body = "<Friends>";
  for (int g = 0; g < groups; ++g) {
    const std::string name = g == 0 ? DefaultFriendGroup() : "group" + std::to_string(g);
    body += "<*" + name + "*>";
    for (int f = g; f < friends; f += groups) {
      body +=
          "<" + std::to_string(20000 + f) + ">friend" + std::to_string(f) + "</" + std::to_string(20000 + f) + ">\r\n";
    }
    body += "</*" + name + "*>\r\n";
  }
  return body + "</Friends>\r\n";
}

// The answer about every friend in round `round`: online or not, and a name that differs from
// the last round's.
std::vector<UserInfoItem> UsersOfRound(int friends, int round) {
  std::vector<UserInfoItem> users;
  for (int f = 0; f < friends; ++f) {
    UserInfoItem user;
    user.uid = UserId{static_cast<uint32_t>(20000 + f)};
    user.name = (round % 2 == 0 ? "friend" : "mate") + std::to_string(f);
    user.ip = "10.0." + std::to_string(f % 250) + ".7";
    user.level = 4;
    user.state = round % 2 == 0 ? 224 : 192;
    users.push_back(user);
  }
  return users;
}

// Opens the branch as clicks open it: the branch from the file, then each group.
void OpenEveryGroup(MyvornTree& tree) {
  TreeModel& model = tree.Model();
  model.Expand(tree.FindRootItem(TreeBranch::kFriends), TreeNotify::kTell);
  for (TreeNodeId group : std::vector<TreeNodeId>(model.Children(tree.FindRootItem(TreeBranch::kFriends)))) {
    model.Expand(group, TreeNotify::kTell);
  }
}

// The page of the assembled main window, every group open.
bool MeasurePage(bench::FigureOutput& out, const std::string& friendFile, int friends, int rounds) {
  bench::ScratchMainWindow window("friend-tree-bench", VORN_BIN, [&](const std::string& folder, AppServices&) {
    std::filesystem::create_directories(folder + "/Doc");
    std::ofstream(folder + "/Doc/Friends.txt", std::ios::binary) << friendFile;
  });
  if (!window.Ok()) return false;
  CLeftView* left = window.Frame()->GetLeftView();
  auto* page = left ? dynamic_cast<CMyvornPage*>(left->GetFriendsPage()) : nullptr;
  if (!page) {
    std::fprintf(stderr, "no my-network page\n");
    return false;
  }
  left->ShowPage(0);
  MyvornTree& tree = page->Tree();
  OpenEveryGroup(tree);
  window.Settle();
  bench::Samples shown;
  bench::UiEventProbe probe;
  for (int round = 0; round < rounds; ++round) {
    const std::vector<UserInfoItem> users = UsersOfRound(friends, round + 1);
    probe.Start();
    const auto start = bench::SteadyClock::now();
    // As the main window hands the service's answer to the page, which puts it in a slice per
    // turn of the event loop.
    page->OnRequestUserInfo(users);
    bench::RunEventsUntil([&tree] { return !tree.UserInfoPending(); });
    bench::RunDry();
    shown.Add(bench::MsSince(start));
    // The screen's next frames, drawn while the probes go on.
    bench::RunEventsFor(std::chrono::milliseconds(100));
    probe.Stop();
    const TreeNodeId last = tree.CollectNodesForUid(UserId{static_cast<uint32_t>(20000 + friends - 1)}, true).at(0);
    if (tree.Model().Text(last).rfind(users.back().name, 0) != 0) {
      std::fprintf(stderr, "the page did not take the answer\n");
      return false;
    }
  }
  out.BestAndMedian("page_states_shown_ms", shown, false, 2);
  // Goal: no event waits longer than 50 ms while the page takes the answer.
  probe.Figures(out);
  return true;
}

// The tree's model and its decisions alone, over the friend file in dir; false when the answer
// did not reach every friend's node.
bool MeasureModel(bench::FigureOutput& out, const std::filesystem::path& dir, int friends, int rounds) {
  SilentLink link(dir.string() + "/");
  TreeModel model;
  MyvornTree tree(model, link);
  tree.BuildTree();
  auto start = bench::SteadyClock::now();
  tree.RefreshFriends();
  out.Figure("branch_build_ms", bench::MsSince(start), 2);
  bench::Samples put, reference;
  for (int round = 0; round < rounds; ++round) {
    const std::vector<UserInfoItem> users = UsersOfRound(friends, round);
    start = bench::SteadyClock::now();
    tree.OnRequestUserInfo(users);
    while (tree.PutUserInfoSlice()) {
    }
    put.Add(bench::MsSince(start));
    // The reference: every user's nodes looked up alone over the whole branch.
    start = bench::SteadyClock::now();
    size_t found = 0;
    for (const UserInfoItem& user : users) found += tree.CollectNodesForUid(user.uid, true).size();
    reference.Add(bench::MsSince(start));
    if (found != users.size()) {
      std::fprintf(stderr, "expected %zu nodes, found %zu\n", users.size(), found);
      return false;
    }
  }
  // Goal: under 50 ms.
  out.BestAndMedian("states_put_ms", put, false, 2);
  out.BestAndMedian("reference_lookups_ms", reference, false, 2);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int friends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const int groups = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20);
  const int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
  bench::FigureOutput out;
  out.Machine();
  out.Figure("friends", friends, 0);
  out.Figure("groups", groups, 0);
  const std::string friendFile = FriendFileText(friends, groups);

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn-friend-tree-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Doc");
  std::ofstream(dir / "Doc/Friends.txt", std::ios::binary) << friendFile;
  const bool modelOk = MeasureModel(out, dir, friends, rounds);
  std::filesystem::remove_all(dir);
  if (!modelOk) return 1;

  bench::WindowSession session(argv[0], bench::EventLoop::kActive);
  if (!session.Started()) return 1;
  if (!MeasurePage(out, friendFile, friends, rounds)) return 1;
  out.LoadAtEnd();
  return 0;
}
