/*
 * Checks how a share root and a map of named shares become nodes of a TreeModel, and how those
 * nodes lead back to paths on disk. Build makes the top level only; expanding a node with kTell
 * makes the tree list that folder, so tests must expand a node before they look for its children.
 * The tree works on the fixture's own root string and map: a deletion shows up in the map, and a
 * changed root is picked up by the next Build.
 */
#include "ui/files/core/share_tree.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class ShareTreeTest : public ::testing::Test {
 protected:
  ShareTreeTest() {
    std::filesystem::create_directories(dir_ / "root/sub/deep");
    testsupport::WriteBytes(dir_ / "root/a.txt", "a");
    std::filesystem::create_directories(dir_ / "music");
    testsupport::WriteBytes(dir_ / "music/song.mp3", "m");
    // The trailing slash is deliberate input: the root's text and path are expected without it.
    root_ = dir_ / "root/";
    // The folder of "gone" is never created, which gives a share that cannot be opened.
    shares_ = {{"tunes", dir_ / "music"}, {"gone", dir_ / "missing"}};
  }
  // A set, because a directory listing comes in no fixed order.
  std::set<std::string> ChildTexts(TreeNodeId node) const {
    std::set<std::string> texts;
    for (TreeNodeId child : model_.Children(node)) texts.insert(model_.Text(child));
    return texts;
  }

  testsupport::TempDir dir_;
  std::string root_;
  std::map<std::string, std::string> shares_;
  TreeModel model_;
  // Declared last because it is built from the three members above. They are still empty then; the
  // constructor body fills the root and the map before a test calls Build.
  ShareTree tree_{model_, root_, shares_};
};

TEST(ShareTreeText, TheItemTextIsTheLastComponent) {
  EXPECT_EQ(ShareTree::ItemText("/home/a/share"), "share");
  EXPECT_EQ(ShareTree::ItemText("/home/a/share/"), "share");
  // Stripping the slash here would leave no text at all, so the bare root stays as it is.
  EXPECT_EQ(ShareTree::ItemText("/"), "/");
  EXPECT_EQ(ShareTree::ItemText("plain"), "plain");
}

TEST_F(ShareTreeTest, TheRootComesFirstThenTheSharesWithTheirFoldersListedOnOpening) {
  tree_.Build();
  const auto& top = model_.Children(kTreeRoot);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0], tree_.RootNode());
  EXPECT_EQ(model_.Text(top[0]), "root");
  // The shares follow the map's key order, so "gone" comes before "tunes".
  EXPECT_EQ(model_.Text(top[1]), "gone");
  EXPECT_EQ(model_.Text(top[2]), "tunes");
  // A missing folder cannot open; nothing is read from disk before an opening.
  EXPECT_FALSE(model_.HasChildren(top[1]));
  EXPECT_TRUE(model_.HasLazyChildren(top[0]));

  ASSERT_TRUE(model_.Expand(top[0], TreeNotify::kTell));
  EXPECT_EQ(ChildTexts(top[0]), (std::set<std::string>{"sub", "a.txt"}));
  const TreeNodeId sub = model_.FindByText("sub", top[0]);
  EXPECT_TRUE(model_.HasLazyChildren(sub));
  EXPECT_EQ(tree_.PathOf(sub), dir_ / "root/sub");
  ASSERT_TRUE(model_.Expand(sub, TreeNotify::kTell));
  EXPECT_EQ(tree_.PathOf(model_.FindByText("deep", sub)), dir_ / "root/sub/deep");

  ASSERT_TRUE(model_.Expand(top[2], TreeNotify::kTell));
  // The path is built from the shared folder, music, and not from the share's shown name, tunes.
  EXPECT_EQ(tree_.PathOf(model_.FindByText("song.mp3", top[2])), dir_ / "music/song.mp3");
  EXPECT_EQ(tree_.PathOf(top[0]), dir_ / "root");

  // Closed and opened again, a folder is listed afresh.
  testsupport::WriteBytes(dir_ / "music/new.mp3", "n");
  model_.Collapse(top[2], TreeNotify::kTell);
  model_.Expand(top[2], TreeNotify::kTell);
  EXPECT_EQ(ChildTexts(top[2]), (std::set<std::string>{"song.mp3", "new.mp3"}));
}

TEST_F(ShareTreeTest, OnlyAVirtualShareCanBeDeleted) {
  tree_.Build();
  std::string name;
  EXPECT_EQ(tree_.DeleteShare(tree_.RootNode(), name), ShareDelete::kRootRefused);
  // No node at all is refused in the same way as a node below the top level.
  EXPECT_EQ(tree_.DeleteShare(kNoNode, name), ShareDelete::kSubfolderRefused);
  model_.Expand(tree_.RootNode(), TreeNotify::kTell);
  EXPECT_EQ(tree_.DeleteShare(model_.FindByText("sub"), name), ShareDelete::kSubfolderRefused);
  EXPECT_EQ(model_.Children(kTreeRoot).size(), 3u);

  EXPECT_EQ(tree_.DeleteShare(model_.FindByText("tunes"), name), ShareDelete::kDeleted);
  EXPECT_EQ(name, "tunes");
  EXPECT_EQ(shares_.count("tunes"), 0u);
  EXPECT_EQ(model_.FindByText("tunes"), kNoNode);
  // The remaining share must still lead to its own folder after its neighbour is gone.
  EXPECT_EQ(tree_.PathOf(model_.FindByText("gone")), dir_ / "missing");
}

TEST_F(ShareTreeTest, ANewRootAndANewShareShowAtOnce) {
  tree_.Build();
  model_.Expand(tree_.RootNode(), TreeNotify::kTell);
  root_ = dir_ / "music";
  tree_.SetShareRoot(root_);
  EXPECT_EQ(model_.Text(tree_.RootNode()), "music");
  // The old root was open; its children are dropped and the node closes, so the new folder is read
  // on the next opening.
  EXPECT_FALSE(model_.IsExpanded(tree_.RootNode()));
  EXPECT_TRUE(model_.Children(tree_.RootNode()).empty());
  EXPECT_TRUE(model_.HasLazyChildren(tree_.RootNode()));

  // Added under a name it already shows, the share keeps one node.
  shares_["tunes"] = dir_ / "root";
  tree_.AddShareFolder("tunes", dir_ / "root");
  // A share with an empty path adds no node, so the count stays at three: the root, gone and
  // tunes.
  tree_.AddShareFolder("empty", "");
  EXPECT_EQ(model_.Children(kTreeRoot).size(), 3u);
  shares_["more"] = dir_ / "root/sub";
  tree_.AddShareFolder("more", dir_ / "root/sub");
  ASSERT_EQ(model_.Children(kTreeRoot).size(), 4u);
  EXPECT_EQ(model_.Text(model_.Children(kTreeRoot).back()), "more");
  model_.Expand(model_.FindByText("tunes"), TreeNotify::kTell);
  // The kept node now lists the new folder, root, instead of music.
  EXPECT_EQ(ChildTexts(model_.FindByText("tunes")), (std::set<std::string>{"sub", "a.txt"}));

  // Without a share root there is no root node, and the shares are still shares.
  root_.clear();
  tree_.Build();
  EXPECT_EQ(tree_.RootNode(), kNoNode);
  EXPECT_TRUE(tree_.IsShareNode(model_.Children(kTreeRoot).front()));
}

}  // namespace
