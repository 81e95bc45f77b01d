/*
 * Keeps a tree model in step with the share root and the share map, and turns its nodes back into
 * local paths. Build or the single-node calls put in the top-level nodes; a folder's children come
 * later, when the model asks OnFillChildren, which gets the folder from PathOf and lists it from
 * disk. Closing a node throws that listing away. The root node and the share nodes are both
 * children of kTreeRoot, so root_ is what tells them apart, and it must follow each rebuild of the
 * tree.
 */
#include "ui/files/core/share_tree.h"

#include <vector>

#include "platform/file_system.h"

namespace {

// One trailing separator dropped; "/" itself stays.
std::string WithoutTrailingSeparator(std::string folder) {
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

ShareTree::ShareTree(TreeModel& model, const std::string& root, std::map<std::string, std::string>& shares)
    : model_(model), root_folder_(root), shares_(shares) {
  model_.SetListener(this);
}

ShareTree::~ShareTree() { model_.SetListener(nullptr); }

std::string ShareTree::ItemText(const std::string& folder) {
  const std::string trimmed = WithoutTrailingSeparator(folder);
  if (trimmed == "/") return trimmed;
  // "/" never occurs inside a GBK character, so the last one found is a separator.
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

void ShareTree::Build() {
  model_.Clear();
  root_ = kNoNode;
  if (!root_folder_.empty()) {
    root_ = model_.Append(kTreeRoot, ItemText(root_folder_));
    model_.SetLazyChildren(root_, true);
  }
  for (const auto& [name, folder] : shares_) AddShareFolder(name, folder);
}

void ShareTree::SetShareRoot(const std::string& folder) {
  if (!model_.Exists(root_)) {
    root_ = kNoNode;
    if (folder.empty()) return;
    root_ = model_.InsertAfter(kTreeRoot, kTreeFirst, ItemText(folder));
    model_.SetLazyChildren(root_, true);
    return;
  }
  // Only the node's text and listing change here. PathOf goes on reading root_folder_, so the
  // application's string must hold the same folder before the node opens again.
  model_.Collapse(root_, TreeNotify::kQuiet);
  model_.DeleteChildren(root_);
  model_.SetText(root_, ItemText(folder));
  model_.SetLazyChildren(root_, platform::IsDirectory(WithoutTrailingSeparator(folder)));
}

void ShareTree::AddShareFolder(const std::string& name, const std::string& folder) {
  if (folder.empty()) return;
  // The root node is left out of the test, since its text may equal a share's name without being
  // that share.
  for (TreeNodeId node : model_.Children(kTreeRoot))
    if (node != root_ && model_.Text(node) == name) return;
  const TreeNodeId node = model_.Append(kTreeRoot, name);
  model_.SetLazyChildren(node, platform::IsDirectory(WithoutTrailingSeparator(folder)));
}

bool ShareTree::IsShareNode(TreeNodeId node) const {
  return model_.Exists(node) && node != root_ && model_.Parent(node) == kTreeRoot;
}

std::string ShareTree::PathOf(TreeNodeId node) const {
  if (!model_.Exists(node)) return {};
  std::vector<TreeNodeId> chain;
  // The chain runs from the node up to its top-level node and is walked backwards below. For
  // "b.txt" in "sub" of a share kept at "/data/music" it holds b.txt, sub and the share, which
  // gives "/data/music/sub/b.txt".
  for (TreeNodeId at = node; at != kTreeRoot; at = model_.Parent(at)) chain.push_back(at);
  const TreeNodeId top = chain.back();
  std::string path;
  if (top == root_) {
    path = root_folder_;
  } else {
    const auto share = shares_.find(model_.Text(top));
    if (share == shares_.end()) return {};
    path = share->second;
  }
  path = WithoutTrailingSeparator(path);
  for (auto at = chain.rbegin() + 1; at != chain.rend(); ++at) path = platform::JoinPath(path, model_.Text(*at));
  return path;
}

ShareDelete ShareTree::DeleteShare(TreeNodeId node, std::string& name) {
  if (model_.Exists(node) && node == root_) return ShareDelete::kRootRefused;
  if (!IsShareNode(node)) return ShareDelete::kSubfolderRefused;
  // Read before the node goes, as the text is the map's key and is also handed to the caller.
  name = model_.Text(node);
  model_.Delete(node);
  shares_.erase(name);
  return ShareDelete::kDeleted;
}

void ShareTree::OnFillChildren(TreeModel& model, TreeNodeId node) {
  const std::string folder = PathOf(node);
  std::vector<platform::DirListEntry> entries;
  if (folder.empty() || !platform::ListDir(folder, entries)) return;
  for (const platform::DirListEntry& entry : entries) {
    const TreeNodeId child = model.Append(node, entry.name);
    if (entry.isDirectory) model.SetLazyChildren(child, true);
  }
}

void ShareTree::OnExpansionChanged(TreeModel& model, TreeNodeId node, bool expanded) {
  // A closed folder forgets its listing, so the next opening lists it afresh.
  if (expanded) return;
  model.DeleteChildren(node);
  model.SetLazyChildren(node, true);
}
