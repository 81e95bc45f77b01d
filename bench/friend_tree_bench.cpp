// The my-network tree's friend branch with many friends: the branch built from a friend file of
// 2,000 friends in 20 groups, then one answer with every friend's state put on the nodes (what
// a refresh of the online states does), against the reference of looking each user's nodes up
// one at a time over the whole branch. Prints one figure a line.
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

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "ui/core/myvorn_tree.h"

namespace {

class SilentLink : public MyvornLink, public FriendFileNotices {
 public:
  explicit SilentLink(const std::string& dir) : file(dir, *this, clock) {}
  uint32_t OwnUid() const override { return 10001; }
  int32_t OwnLevel() const override { return 3; }
  int64_t NowMs() const override { return 0; }
  void AskSites(TreeBranch) override {}
  void AskDescription(uint32_t) override {}
  void AskFriendList(uint32_t, uint32_t) override {}
  void AskUserInfo(const std::vector<uint32_t>&) override {}
  bool LoadFriendGroups(std::vector<FriendGroup>& groups) override { return file.LoadFriendGroups(groups); }
  bool AddFriend(uint32_t, const std::string&) override { return false; }
  bool RemoveFriend(uint32_t) override { return false; }
  bool AddGroup(const std::string&) override { return false; }
  bool DeleteGroup(const std::string&, bool) override { return false; }
  bool RenameGroup(const std::string&, const std::string&) override { return false; }
  bool MoveFriend(uint32_t, const std::string&) override { return false; }
  bool LoadBookmarks(std::vector<BookmarkGroup>&) override { return false; }
  void ShowBox(const std::string&, const std::string&) override {}
  void ShowFriendFileBox(const std::string&, const std::string&) override {}
  bool Confirm(const std::string&, const std::string&) override { return false; }
  bool AskGroupName(std::string&) override { return false; }
  bool AskNewGroupName(const std::string&, std::string&) override { return false; }
  void RunMassMessage(const std::vector<uint32_t>&) override {}
  void OpenSite(const std::string&) override {}
  void OpenWebLink(const std::string&) override {}
  void OpenHomePage(uint32_t) override {}
  void OpenChat(const PeerNodeInfo&) override {}

  platform::Clock clock;
  FriendFile file;
};

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int friends = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int groups = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20);
  const int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn-friend-tree-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Doc");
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
  std::ofstream(dir / "Doc/Friends.txt", std::ios::binary) << body << "</Friends>\r\n";

  SilentLink link(dir.string() + "/");
  TreeModel model;
  MyvornTree tree(model, link);
  tree.BuildTree();
  auto start = std::chrono::steady_clock::now();
  tree.RefreshFriends();
  std::printf("build the branch of %d friends in %d groups: %.2f ms\n", friends, groups, MsSince(start));

  std::vector<UserInfoItem> users;
  for (int f = 0; f < friends; ++f) {
    UserInfoItem user;
    user.uid = static_cast<uint32_t>(20000 + f);
    user.name = "friend" + std::to_string(f);
    user.ip = "10.0." + std::to_string(f % 250) + ".7";
    user.level = 4;
    users.push_back(user);
  }
  double best = 1e9;
  double reference = 1e9;
  for (int round = 0; round < rounds; ++round) {
    for (UserInfoItem& user : users) user.state = round % 2 == 0 ? 224 : 192;
    start = std::chrono::steady_clock::now();
    tree.OnRequestUserInfo(users);
    best = std::min(best, MsSince(start));
    // The reference: every user's nodes looked up alone over the whole branch.
    start = std::chrono::steady_clock::now();
    size_t found = 0;
    for (const UserInfoItem& user : users) found += tree.CollectNodesForUid(user.uid, true).size();
    reference = std::min(reference, MsSince(start));
    if (found != users.size()) {
      std::printf("expected %zu nodes, found %zu\n", users.size(), found);
      return 1;
    }
  }
  std::printf("online states of %d friends put on the tree (best of %d): %.2f ms (goal: under 50 ms)\n", friends,
              rounds, best);
  std::printf("reference, each user looked up alone: %.2f ms\n", reference);
  std::filesystem::remove_all(dir);
  return 0;
}
