// The my-network tree over a recording link and a real friend file of its own: the roots, site
// branches filled from answers, the friend branch built from fixture friend files, friends of
// users from AckFriend entries, user information and descriptions on the nodes, the friend-list
// time-out by request (a refill leaves no dangling node), the menus' commands with the friend
// file and the service, and dragging a friend onto another group.

#include "ui/people/core/myvorn_tree.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Plays everything around the tree: requests, boxes and opened pages are written down as short
// texts, while changes to friends and groups go through a real FriendFile. It also receives the
// file's own notices, so boxes from the tree and from the file land in one list, in the order they
// came up.
class RecordingLink : public MyvornLink, public FriendFileNotices {
 public:
  // The file gets this object while the members declared after it are not yet built, so a notice
  // may not come before the constructor is done.
  explicit RecordingLink(const std::string& dir) : file(dir, *this, clock) {}

  UserId OwnUid() const override { return ownUid; }
  int32_t OwnLevel() const override { return ownLevel; }
  int64_t NowMs() const override { return now; }
  // The branch is written as its enum value; the neighbours give "sites 0".
  void AskSites(TreeBranch branch) override { sent.push_back("sites " + std::to_string(static_cast<int>(branch))); }
  void AskDescription(UserId uid) override { sent.push_back("describe " + ToString(uid)); }
  // The sid is kept apart from the text, so the expected lists need not know which number the tree
  // picked.
  void AskFriendList(uint32_t sid, UserId uid) override {
    sent.push_back("friends " + ToString(uid));
    lastSid = sid;
  }
  // One line for the whole request, such as "info 10003 10004", which shows how the users were
  // grouped.
  void AskUserInfo(const std::vector<UserId>& uids) override {
    std::string line = "info";
    for (UserId uid : uids) line += " " + ToString(uid);
    sent.push_back(line);
  }
  // Just counted: no event loop runs here, so a test hands in the next slice itself by calling
  // PutUserInfoSlice.
  void ContinueUserInfo() override { ++continuations; }
  bool LoadFriendGroups(std::vector<FriendGroup>& groups) override { return file.LoadFriendGroups(groups); }
  bool AddFriend(UserId uid, const std::string& name) override {
    return Told(file.AddFriendToDefaultGroup(uid, name), "ADDFRIEND " + ToString(uid));
  }
  bool RemoveFriend(UserId uid) override { return Told(file.RemoveFriend(uid), "DELFRIEND " + ToString(uid)); }
  bool AddGroup(const std::string& name) override { return Told(file.AddFriendGroup(name), "SYNCFRIENDS"); }
  bool DeleteGroup(const std::string& name, bool force) override {
    return Told(file.DeleteFriendGroup(name, force), "SYNCFRIENDS");
  }
  bool RenameGroup(const std::string& oldName, const std::string& newName) override {
    return Told(file.RenameFriendGroup(oldName, newName), "SYNCFRIENDS");
  }
  bool MoveFriend(UserId uid, const std::string& group) override {
    return Told(file.MoveFriendToGroup(uid, group), "SYNCFRIENDS");
  }
  bool LoadBookmarks(std::vector<BookmarkGroup>& groups) override { return LoadBookmarkGroups(bookmarks, groups); }
  void ShowBox(const std::string& caption, const std::string& text) override { boxes.push_back(caption + "|" + text); }
  void ShowFriendFileBox(const std::string& caption, const std::string& text) override { ShowBox(caption, text); }
  // The question is recorded in either case; the answer is no until a test sets confirm.
  bool Confirm(const std::string& caption, const std::string& text) override {
    boxes.push_back(caption + "|" + text);
    return confirm;
  }
  // Answers at once with groupName; groupDialogOk set to false plays a dialog that was cancelled.
  bool AskGroupName(std::string& name) override {
    name = groupName;
    return groupDialogOk;
  }
  bool AskNewGroupName(const std::string&, std::string& name) override {
    name = groupName;
    return groupDialogOk;
  }
  // Keeps the latest list instead of adding to it; an empty one means nobody was written to.
  void RunMassMessage(const std::vector<UserId>& uids) override { massMessage = uids; }
  void OpenSite(const std::string& uid) override { opened.push_back("site " + uid); }
  void OpenWebLink(const std::string& link) override { opened.push_back("web " + link); }
  void OpenHomePage(UserId uid) override { opened.push_back("home " + ToString(uid)); }
  void OpenChat(const PeerNodeInfo& peer) override {
    opened.push_back("chat " + ToString(peer.uid) + " " + peer.name + " " + peer.ip);
  }

  // The file has already been changed, or has refused, when this runs, as the argument is
  // evaluated first. The command is noted for a real change alone, and the result goes back to the
  // tree so that it can follow the file.
  bool Told(bool changed, const std::string& command) {
    if (changed) sent.push_back(command);
    return changed;
  }

  // Must stay above file, which refers to it and is built right after it.
  platform::Clock clock;
  FriendFile file;
  // An empty id stands for nobody being logged in.
  UserId ownUid{10001};
  int32_t ownLevel = 3;
  uint32_t lastSid = 0;
  // Set by hand, so the time-outs are tested without waiting.
  int64_t now = 0;
  std::string bookmarks;
  bool confirm = false;
  bool groupDialogOk = true;
  std::string groupName;
  std::vector<std::string> sent;
  std::vector<std::string> boxes;
  std::vector<std::string> opened;
  std::vector<UserId> massMessage;
  // Turns asked for and not yet taken; a test lowers it as it takes one.
  int continuations = 0;
};

// Turns each "\n" into "\r\n", the line ends of the friend file, both for files written and for
// the contents expected back.
std::string Disk(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Works on the tree's model directly, with no window or event loop. A test changes the file, an
// answer or the link's clock, calls the tree, and compares the texts below a node with what the
// link recorded.
class MyvornTreeTest : public ::testing::Test {
 protected:
  // The roots must exist before a test looks one up, and the folder before a friend file can be
  // written.
  MyvornTreeTest() {
    std::filesystem::create_directories(dir.path() + "/Doc");
    tree.BuildTree();
  }
  // Changes the file alone; the tree shows it after RefreshFriends or when the friends root is
  // opened.
  void WriteFriends(const std::string& body) {
    testsupport::WriteBytes(dir / "Doc/Friends.txt", Disk("<Friends>" + body + "</Friends>\n"));
  }
  std::string ReadFriends() { return testsupport::ReadBytes(dir / "Doc/Friends.txt"); }
  TreeNodeId Root(TreeBranch branch) { return tree.FindRootItem(branch); }
  // The texts of a node's children.
  std::vector<std::string> Texts(TreeNodeId node) {
    std::vector<std::string> texts;
    for (TreeNodeId child : model.Children(node)) texts.push_back(model.Text(child));
    return texts;
  }
  // Gives the node's present id, the first match among direct children. After a refill it must be
  // asked again, since the old nodes are gone.
  TreeNodeId Child(TreeNodeId node, const std::string& text) {
    for (TreeNodeId child : model.Children(node)) {
      if (model.Text(child) == text) return child;
    }
    return kNoNode;
  }
  // Address and level are fixed, so a tool tip expected from a second Site call with the same
  // arguments is equal to the one on the node.
  UserInfoItem Site(uint32_t uid, const std::string& name, uint32_t state = 224) {
    UserInfoItem user;
    user.uid = UserId{uid};
    user.name = name;
    user.ip = "10.1.2.3";
    user.level = 4;
    user.state = state;
    return user;
  }

  // The tree refers to the model and the link, so it comes after both and is destroyed before
  // them.
  testsupport::TempDir dir;
  RecordingLink link{dir.path()};
  TreeModel model;
  MyvornTree tree{model, link};
  const std::string& my = GBK("我的好友");
};

TEST_F(MyvornTreeTest, SixRootsEachWithItsFirstChild) {
  std::vector<std::string> roots;
  for (TreeNodeId root : model.Children(kTreeRoot)) {
    roots.push_back(model.Text(root));
    EXPECT_EQ(model.Image(root), kRootImage);
    // Has to hold before FirstChild is used on the next line.
    ASSERT_EQ(model.Children(root).size(), 1u);
    EXPECT_EQ(model.Image(model.FirstChild(root)), kPlaceholderImage);
  }
  EXPECT_EQ(roots, (std::vector<std::string>{GBK("邻居站点"), GBK("独立站点"), GBK("优秀站点"), GBK("管理员站点"),
                                             GBK("我的好友"), GBK("收藏推荐")}));
  EXPECT_EQ(Texts(Root(TreeBranch::kFavourites)), (std::vector<std::string>{GBK("书签")}));
}

TEST_F(MyvornTreeTest, SiteBranchesAskOnEveryOpeningFromClosedAndFillFromAnswers) {
  const TreeNodeId neighbours = Root(TreeBranch::kNeighbours);
  // Opened, closed and opened again: three clicks, two openings, so two requests.
  model.Toggle(neighbours);
  model.Toggle(neighbours);
  model.Toggle(neighbours);
  EXPECT_EQ(link.sent, (std::vector<std::string>{"sites 0", "sites 0"}));
  link.sent.clear();

  tree.OnSites(TreeBranch::kNeighbours, {});  // an empty answer leaves the branch
  EXPECT_EQ(Texts(neighbours), (std::vector<std::string>{GBK("正在展开邻居站点")}));
  tree.OnSites(TreeBranch::kNeighbours, {Site(2, "bob"), Site(3, "carol", 160)});
  EXPECT_EQ(Texts(neighbours), (std::vector<std::string>{"bob(2)", "carol(3)"}));
  // Each site filled in gets a placeholder of its own, which stays until its friends are known,
  // and one request for its description.
  EXPECT_EQ(Texts(Child(neighbours, "bob(2)")), (std::vector<std::string>{GBK("查询中")}));
  EXPECT_EQ(link.sent, (std::vector<std::string>{"describe 2", "describe 3"}));
  EXPECT_EQ(model.ToolTip(Child(neighbours, "carol(3)")), SiteToolTip(Site(3, "carol", 160), link.ownLevel, true));
  EXPECT_EQ(tree.GetPeerNodeInfo(UserId{2}).ip, "10.1.2.3");

  // The timer's opening is quiet: the flag is set, no request, and the next user click closes.
  link.sent.clear();
  tree.ExpandSites(TreeBranch::kGood);
  EXPECT_TRUE(model.IsExpanded(Root(TreeBranch::kGood)));
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(MyvornTreeTest, FriendBranchFromFixtureFiles) {
  // Only the default group and no friend: "没有好友" alone below the root.
  WriteFriends("<*" + my + "*/>\n");
  tree.RefreshFriends();
  EXPECT_EQ(Texts(Root(TreeBranch::kFriends)), (std::vector<std::string>{GBK("没有好友")}));

  // A second, empty group: it shows "没有好友", the root shows none of its own.
  WriteFriends("<*" + my + "*/>\n<*work*/>\n");
  tree.RefreshFriends();
  const TreeNodeId root = Root(TreeBranch::kFriends);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"work"}));
  EXPECT_EQ(Texts(Child(root, "work")), (std::vector<std::string>{GBK("没有好友")}));

  // Friends in file order, the default group's straight below the root.
  link.sent.clear();
  // "work" stands before the default group in this file, so it also comes first below the root,
  // with bob after it.
  WriteFriends("<*work*><10003>carol</10003>\n<10004>dave</10004>\n</*work*>\n<*" + my + "*><10002>bob</10002>\n</*" +
               my + "*>\n");
  // Opening the root reads the file anew, without a call of RefreshFriends.
  model.Toggle(root);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"work", "bob(10002)"}));
  EXPECT_EQ(Texts(Child(root, "work")), (std::vector<std::string>{"carol(10003)", "dave(10004)"}));
  EXPECT_EQ(Texts(Child(root, "bob(10002)")), (std::vector<std::string>{GBK("查询中")}));
  EXPECT_EQ(model.Image(Child(root, "work")), kGroupImage);
  // The own friend list is asked for first. Then each group in file order sends one information
  // request for its friends together and one description request per friend.
  EXPECT_EQ(link.sent, (std::vector<std::string>{"friends 10001", "info 10003 10004", "describe 10003",
                                                 "describe 10004", "info 10002", "describe 10002"}));
  EXPECT_TRUE(tree.IsGroupNode(Child(root, "work")));
  // The root counts as a group because it stands for the default one.
  EXPECT_TRUE(tree.IsGroupNode(root));
  EXPECT_FALSE(tree.IsGroupNode(Child(root, "bob(10002)")));
  // A refresh puts "正在展开中" below the friends.
  tree.RefreshFriends();
  EXPECT_EQ(Texts(Child(root, "bob(10002)")), (std::vector<std::string>{GBK("正在展开中")}));
}

TEST_F(MyvornTreeTest, UserInformationReachesOnlyFriendNodes) {
  WriteFriends("<*" + my + "*><10002>bob</10002>\n</*" + my + "*>\n");
  tree.RefreshFriends();
  // The same user is now both a neighbour and a friend, so an answer that reached the wrong branch
  // would show.
  tree.OnSites(TreeBranch::kNeighbours, {Site(10002, "bob")});
  const TreeNodeId neighbour = Child(Root(TreeBranch::kNeighbours), "bob(10002)");
  const std::string siteTip = model.ToolTip(neighbour);
  // Name and state both differ from the site's, so the text and the tool tip would each give away
  // a change to the neighbour's node.
  UserInfoItem bob = Site(10002, "bobby", 192);
  tree.OnRequestUserInfo({bob});
  const TreeNodeId friendNode = Child(Root(TreeBranch::kFriends), "bobby(10002)");
  ASSERT_NE(friendNode, kNoNode);
  EXPECT_EQ(model.ToolTip(friendNode), FriendToolTip(bob, link.ownLevel));
  EXPECT_EQ(model.ToolTip(neighbour), siteTip);
  EXPECT_EQ(model.Text(neighbour), "bob(10002)");
}

TEST_F(MyvornTreeTest, AckFriendRules) {
  tree.OnSites(TreeBranch::kNeighbours, {Site(2, "bob")});
  const TreeNodeId bob = Child(Root(TreeBranch::kNeighbours), "bob(2)");
  // Drops the description request that filling the branch has just sent.
  link.sent.clear();
  FriendInfo entry;
  entry.answeringUid = link.ownUid;  // the own list changes nothing
  entry.uid = UserId{5};
  entry.name = "eve";
  entry.ip = "10.9.9.9";
  tree.OnAckFriend(entry);
  entry.answeringUid = UserId{99};  // an owner shown nowhere changes nothing and sends nothing
  tree.OnAckFriend(entry);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(Texts(bob), (std::vector<std::string>{GBK("查询中")}));

  entry.answeringUid = UserId{2};
  tree.OnAckFriend(entry);
  tree.OnAckFriend(entry);  // not twice, but asked for again
  // The first friend replaces the placeholder, and the repeated entry adds no second node although
  // its two requests go out again.
  EXPECT_EQ(Texts(bob), (std::vector<std::string>{"eve(5)"}));
  EXPECT_EQ(Texts(Child(bob, "eve(5)")), (std::vector<std::string>{GBK("查询中")}));
  EXPECT_EQ(model.ToolTip(Child(bob, "eve(5)")), "10.9.9.9");
  EXPECT_EQ(link.sent, (std::vector<std::string>{"info 5", "describe 5", "info 5", "describe 5"}));

  DescribeInfo describe;
  describe.uid = UserId{5};
  describe.faceImage = 85;
  describe.statement = "hi";
  tree.OnAckDescribe(describe);
  // Face image 85 gives picture 0 on the node.
  EXPECT_EQ(model.Image(Child(bob, "eve(5)")), 0);
  // The statement joins the address already in the tool tip and does not replace it.
  EXPECT_EQ(model.ToolTip(Child(bob, "eve(5)")), ToolTipWithStatement("10.9.9.9", "hi"));
}

TEST_F(MyvornTreeTest, FriendListTimeOutByRequestSurvivesARefill) {
  tree.OnSites(TreeBranch::kNeighbours, {Site(2, "bob"), Site(3, "carol")});
  const TreeNodeId neighbours = Root(TreeBranch::kNeighbours);
  const TreeNodeId bob = Child(neighbours, "bob(2)");
  // Each request keeps the time it was sent, bob's 1000 and carol's 5000, so they run out apart.
  link.now = 1000;
  model.Toggle(bob);
  EXPECT_EQ(link.sent.back(), "friends 2");
  EXPECT_NE(link.lastSid, 0u);
  const TreeNodeId carol = Child(neighbours, "carol(3)");
  link.now = 5000;
  model.Toggle(carol);

  tree.CheckFriendListTimeouts(9000);  // 8 s: not yet
  EXPECT_EQ(Texts(bob), (std::vector<std::string>{GBK("查询中")}));
  // 9001 - 1000 is 8001 ms, just over the limit of 8000, so bob's placeholder gives way. Carol has
  // waited 9001 - 5000 = 4001 ms and keeps hers.
  tree.CheckFriendListTimeouts(9001);
  EXPECT_EQ(Texts(bob), (std::vector<std::string>{GBK("没有好友")}));
  EXPECT_EQ(Texts(carol), (std::vector<std::string>{GBK("查询中")}));

  // A refill removes carol's node before her time-out: the time-out touches no node.
  tree.OnSites(TreeBranch::kNeighbours, {Site(3, "carol")});
  const TreeNodeId newCarol = Child(neighbours, "carol(3)");
  // Her request is 15000 ms old by now, but it belongs to the node that was removed. The new node
  // has another id and has asked for nothing, so it keeps its placeholder.
  tree.CheckFriendListTimeouts(20000);
  EXPECT_FALSE(model.Exists(carol));
  EXPECT_EQ(Texts(newCarol), (std::vector<std::string>{GBK("查询中")}));

  // Nothing is asked while the user is not logged in.
  link.ownUid = UserId{};
  link.sent.clear();
  model.Toggle(newCarol);
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(MyvornTreeTest, CommandsChangeTheFileAndTellTheService) {
  WriteFriends("<*" + my + "*/>\n");
  tree.RefreshFriends();
  tree.OnSites(TreeBranch::kNeighbours, {Site(10002, "bob")});
  const TreeNodeId root = Root(TreeBranch::kFriends);
  // The commands below act on the selection, and this neighbour stays selected through adding,
  // chat, site and address.
  model.Select(Child(Root(TreeBranch::kNeighbours), "bob(10002)"));
  EXPECT_EQ(tree.MenuForSelection(), FriendTreeMenu::kSiteUser);
  link.sent.clear();
  tree.RunCommand(kCmdAddFriend);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"bob(10002)"}));
  // The service hears of the new friend before his information and description are asked for.
  EXPECT_EQ(link.sent, (std::vector<std::string>{"ADDFRIEND 10002", "info 10002", "describe 10002"}));
  tree.RunCommand(kCmdChat);
  tree.RunCommand(kCmdBrowseSite);
  tree.RunCommand(kCmdViewIp);
  EXPECT_EQ(link.opened, (std::vector<std::string>{"chat 10002 bob 10.1.2.3", "site 10002"}));
  EXPECT_EQ(link.boxes.back(), GBK("IP查询结果") + "|10.1.*.*");

  // Adding a group: empty and duplicate names only say so; a new one goes first.
  link.groupName = "";
  tree.AddGroupCommand();
  link.groupName = "work";
  tree.AddGroupCommand();
  tree.AddGroupCommand();
  // Box 0 is the address box from above; the group that was really added brought up none, so the
  // empty name is 1 and the duplicate 2.
  EXPECT_EQ(link.boxes[1], GBK("提示") + "|" + GBK("对不起，组名不能为空"));
  EXPECT_EQ(link.boxes[2], GBK("提示") + "|" + GBK("您已经添加了该分组"));
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"work", "bob(10002)"}));

  // The Delete key reaches the service too; the root is left with "没有好友" when emptied.
  link.sent.clear();
  model.Select(Child(root, "bob(10002)"));
  EXPECT_EQ(tree.MenuForSelection(), FriendTreeMenu::kFriend);
  tree.DeleteSelected();
  EXPECT_EQ(link.sent, (std::vector<std::string>{"DELFRIEND 10002"}));
  // "work" is still there, so the root does not show a "没有好友" of its own.
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"work"}));
  EXPECT_EQ(ReadFriends().find("10002"), std::string::npos);

  // Rename, then delete the group.
  model.Select(Child(root, "work"));
  EXPECT_EQ(tree.MenuForSelection(), FriendTreeMenu::kGroup);
  link.groupName = "play";
  tree.RunCommand(kCmdRenameGroup);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"play"}));
  tree.RunCommand(kCmdMassMessage);  // only "没有好友" below: nobody to write to
  EXPECT_TRUE(link.massMessage.empty());
  // An empty group goes without a question: the link would have answered no, and the group is
  // deleted all the same.
  tree.RunCommand(kCmdDeleteGroup);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{GBK("没有好友")}));
  // The default group stays when its last friend is gone, written as an opening and a closing tag.
  EXPECT_EQ(ReadFriends(), Disk("<Friends><*" + my + "*></*" + my + "*>\n</Friends>\n"));
  // Renaming and deleting send one SYNCFRIENDS each; the mass message in between sends nothing.
  EXPECT_EQ(link.sent, (std::vector<std::string>{"DELFRIEND 10002", "SYNCFRIENDS", "SYNCFRIENDS"}));
}

TEST_F(MyvornTreeTest, DeletingAGroupWithFriendsAsksFirst) {
  WriteFriends("<*" + my + "*/>\n<*work*><10003>carol</10003>\n</*work*>\n");
  tree.RefreshFriends();
  const TreeNodeId root = Root(TreeBranch::kFriends);
  model.Select(Child(root, "work"));
  const std::string before = ReadFriends();
  // The link answers no here, so neither the tree nor a byte of the file may change.
  tree.RunCommand(kCmdDeleteGroup);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"work"}));
  EXPECT_EQ(ReadFriends(), before);
  // A group's command works on the friends below it, here carol alone, and so does opening the
  // group's sites.
  tree.RunCommand(kCmdMassMessage);
  EXPECT_EQ(link.massMessage, (std::vector<UserId>{UserId{10003}}));
  tree.RunCommand(kCmdBrowseGroupSites);
  EXPECT_EQ(link.opened, (std::vector<std::string>{"site 10003"}));
  link.confirm = true;
  tree.RunCommand(kCmdDeleteGroup);
  EXPECT_EQ(Texts(root), (std::vector<std::string>{GBK("没有好友")}));
  // Once confirmed, the friends are removed from the file along with their group.
  EXPECT_EQ(ReadFriends().find("carol"), std::string::npos);
}

TEST_F(MyvornTreeTest, DraggingAFriendMovesItInTreeAndFile) {
  WriteFriends("<*" + my + "*><10002>bob</10002>\n</*" + my +
               "*>\n<*work*/>\n<*play*><10003>carol</10003>\n</*play*>\n");
  tree.RefreshFriends();
  const TreeNodeId root = Root(TreeBranch::kFriends);
  const TreeNodeId work = Child(root, "work");
  const TreeNodeId play = Child(root, "play");
  const TreeNodeId bob = Child(root, "bob(10002)");
  const TreeNodeId carol = Child(play, "carol(10003)");

  // Groups and roots stay where they are; a friend can be dragged.
  EXPECT_FALSE(tree.CanDrag(model, work));
  EXPECT_FALSE(tree.CanDrag(model, root));
  EXPECT_FALSE(tree.CanDrag(model, Root(TreeBranch::kNeighbours)));
  EXPECT_TRUE(tree.CanDrag(model, carol));
  // A drop needs a group node: neither the placeholder inside "work" nor another friend will do.
  EXPECT_FALSE(tree.CanDropOn(model, carol, Child(work, GBK("没有好友"))));
  EXPECT_FALSE(tree.CanDropOn(model, carol, bob));
  EXPECT_TRUE(tree.CanDropOn(model, carol, work));

  link.sent.clear();
  tree.Drop(model, carol, work);
  // Three things change in the tree: carol takes the place of the target's placeholder, her own
  // child is reset, and the group she left gets "没有好友" back.
  EXPECT_EQ(Texts(work), (std::vector<std::string>{"carol(10003)"}));
  EXPECT_EQ(Texts(carol), (std::vector<std::string>{GBK("正在展开中")}));
  EXPECT_EQ(Texts(play), (std::vector<std::string>{GBK("没有好友")}));
  EXPECT_EQ(model.Selected(), carol);
  EXPECT_EQ(link.sent, (std::vector<std::string>{"SYNCFRIENDS"}));
  // In the file the target group ends up last, behind "play", though both keep their places in the
  // tree.
  EXPECT_EQ(ReadFriends(), Disk("<Friends><*" + my + "*><10002>bob</10002>\n</*" + my +
                                "*>\n<*play*></*play*>\n<*work*>" + "<10003>carol</10003>\n</*work*>\n</Friends>\n"));

  // The root takes a friend into the default group.
  tree.Drop(model, carol, root);
  // carol comes after the groups, not next to bob: the node is added at the end of the root.
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"bob(10002)", "work", "play", "carol(10003)"}));
  EXPECT_EQ(Texts(work), (std::vector<std::string>{GBK("没有好友")}));
}

TEST_F(MyvornTreeTest, BookmarksAndDoubleClicks) {
  // The group that bears the branch's own name puts its links straight below the root; another
  // group, such as "tools", becomes a node.
  link.bookmarks = "<[" + GBK("收藏推荐") + "]><Home>http://home.example/</Home></[" + GBK("收藏推荐") +
                   "]><[tools]><Local>file:///etc/passwd</Local><Safe>https://safe.example/</Safe></[tools]>";
  tree.ExpandFavorites();
  const TreeNodeId favourites = Root(TreeBranch::kFavourites);
  EXPECT_EQ(Texts(favourites), (std::vector<std::string>{"Home", "tools"}));
  const TreeNodeId tools = Child(favourites, "tools");
  EXPECT_EQ(Texts(tools), (std::vector<std::string>{"Local", "Safe"}));
  tree.Activate(Child(favourites, "Home"));
  // A file link is not opened, and neither is a root: the list further down has no entry for
  // either.
  tree.Activate(Child(tools, "Local"));
  tree.Activate(Child(tools, "Safe"));
  tree.Activate(Root(TreeBranch::kNeighbours));
  tree.OnSites(TreeBranch::kNeighbours, {Site(12345, "nick1")});
  tree.Activate(Child(Root(TreeBranch::kNeighbours), "nick1(12345)"));
  EXPECT_EQ(link.opened,
            (std::vector<std::string>{"web http://home.example/", "web https://safe.example/", "site 12345"}));
  model.Select(Child(favourites, "Home"));
  EXPECT_EQ(tree.MenuForSelection(), FriendTreeMenu::kNone);
}

// A large answer goes in a slice at a time, one slice per turn the link is asked for; answers
// that come meanwhile wait behind it, so each user ends with the newest word on him, and users
// of the first answer that a later one leaves out still take the first one's.
TEST_F(MyvornTreeTest, LargeAnswersGoInBySlicesInTheOrderTheyCame) {
  // Two full slices of 200 and a part of 50, so 450 friends with the numbers 20000 to 20449.
  const size_t count = 2 * MyvornTree::kUserInfoSlice + 50;
  std::string body = "<*" + my + "*>";
  std::vector<UserInfoItem> first;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t uid = static_cast<uint32_t>(20000 + i);
    body += "<" + std::to_string(uid) + ">f" + std::to_string(i) + "</" + std::to_string(uid) + ">\n";
    first.push_back(Site(uid, "a" + std::to_string(i)));
  }
  WriteFriends(body + "</*" + my + "*>\n");
  tree.RefreshFriends();
  const TreeNodeId root = Root(TreeBranch::kFriends);
  // Position equals index here, as friends of the default group stand straight below the root in
  // file order.
  const auto textOf = [&](size_t i) { return model.Text(model.Children(root).at(i)); };
  const uint32_t lastUid = static_cast<uint32_t>(20000 + count - 1);

  tree.OnRequestUserInfo(first);
  EXPECT_EQ(textOf(0), "a0(20000)");
  // Index 449 lies beyond the first slice of 200, so the node still has its name from the file.
  EXPECT_EQ(textOf(count - 1), "f" + std::to_string(count - 1) + "(" + std::to_string(lastUid) + ")");
  EXPECT_TRUE(tree.UserInfoPending());
  EXPECT_EQ(link.continuations, 1);

  // While it goes in: an answer about the first ten users, then one about the last user alone.
  std::vector<UserInfoItem> second;
  for (size_t i = 0; i < 10; ++i) second.push_back(Site(static_cast<uint32_t>(20000 + i), "b" + std::to_string(i)));
  tree.OnRequestUserInfo(second);
  const UserInfoItem late = Site(lastUid, "late", 192);
  tree.OnRequestUserInfo({late});
  EXPECT_EQ(textOf(0), "a0(20000)");  // not before its turn
  EXPECT_EQ(link.continuations, 1);   // one turn asked for at a time

  int turns = 0;
  // Takes the part of the event loop. The count is lowered before the slice goes in, so that the
  // slice can ask for the next turn; the loop ends when none is asked for.
  while (link.continuations > 0) {
    ASSERT_EQ(link.continuations, 1);
    --link.continuations;
    tree.PutUserInfoSlice();
    ++turns;
  }
  // The first turn takes users 200 to 399 of the first answer. The second takes its last 50, then
  // the 10 of the second answer and the one of the third, 61 together.
  EXPECT_EQ(turns, 2);  // 461 users: 200 at once, then 200 and 61
  EXPECT_FALSE(tree.UserInfoPending());
  for (size_t i = 0; i < count; ++i) {
    // Users 0 to 9 carry the second answer's names and user 449 the third's; the others keep the
    // first answer's, as no later one named them.
    const std::string name = i < 10 ? "b" + std::to_string(i) : i == count - 1 ? "late" : "a" + std::to_string(i);
    EXPECT_EQ(textOf(i), name + "(" + std::to_string(20000 + i) + ")");
  }
  // The tool tip and the stored peer details must come from the latest answer as well, not just
  // the node's text.
  EXPECT_EQ(model.ToolTip(model.Children(root).back()), FriendToolTip(late, link.ownLevel));
  EXPECT_EQ(tree.GetPeerNodeInfo(UserId{lastUid}).name, "late");

  // Once all is in, a small answer goes in at once and asks for no turn.
  tree.OnRequestUserInfo({Site(20001, "c1")});
  EXPECT_EQ(textOf(1), "c1(20001)");
  EXPECT_EQ(link.continuations, 0);
}

}  // namespace
