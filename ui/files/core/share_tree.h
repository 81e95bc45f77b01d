#pragma once
// The share page's tree apart from its window: the share root's node first, then one node per
// virtual share, each folder listed from disk when its node opens (a closed folder lists again
// at its next opening). A node's local path is rebuilt from the node texts, the share root and
// the share map, both the application's (read at every call, never copied). Deleting a virtual
// share takes it out of the tree and the map; the caller writes "config.xml" and tells the
// service. User-interface thread only.

#include <map>
#include <string>

#include "ui/core/tree_model.h"

enum class ShareDelete { kDeleted, kRootRefused, kSubfolderRefused };

class ShareTree : public TreeModelListener {
 public:
  // root and shares are the application's share root and share map; they outlive the tree.
  ShareTree(TreeModel& model, const std::string& root, std::map<std::string, std::string>& shares);
  ~ShareTree() override;

  // The whole tree again from the share root and the map, every folder closed.
  void Build();
  // The root node shows folder (its old listing gone); without a root node one is made.
  void SetShareRoot(const std::string& folder);
  // One node for a virtual share at the end; nothing for an empty folder text. A name that
  // already has a node keeps that node (the map holds the name once).
  void AddShareFolder(const std::string& name, const std::string& folder);

  // The root node, kNoNode while the share root is empty.
  TreeNodeId RootNode() const { return root_; }
  bool IsShareNode(TreeNodeId node) const;
  // The node's local path (no trailing separator); empty for a share the map no longer holds.
  std::string PathOf(TreeNodeId node) const;
  // Deletes the virtual share of node; name is the share's name when kDeleted.
  ShareDelete DeleteShare(TreeNodeId node, std::string& name);

  // The last component of a folder text, one trailing separator dropped first ("/" stays "/").
  static std::string ItemText(const std::string& folder);

  void OnFillChildren(TreeModel& model, TreeNodeId node) override;
  void OnExpansionChanged(TreeModel& model, TreeNodeId node, bool expanded) override;

 private:
  TreeModel& model_;
  const std::string& root_folder_;
  std::map<std::string, std::string>& shares_;
  TreeNodeId root_ = kNoNode;
};
