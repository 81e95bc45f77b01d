/*
 * Keeps a tree as a map from ids to nodes, each with its parent's id and an ordered list of child
 * ids, and flattens the expanded part into lines on demand. Edits to the structure go through
 * LinesChanged, which drops the cached lines and tells the observer; Lines, LineOf and NodeAtLine
 * rebuild them when next asked. The observer hears of changes to what is shown, the listener of
 * selection, expansion and the filling of lazy nodes. Listener calls may change the tree, so a
 * node pointer must be looked up again after one.
 */
#include "ui/core/tree_model.h"

#include <algorithm>

namespace {

// Getters that return references hand these out for an unknown node, so they have to outlive the
// call.
const std::string kNoText;
const std::vector<TreeNodeId> kNoChildren;

}  // namespace

TreeModel::Node* TreeModel::Find(TreeNodeId node) {
  const auto it = nodes_.find(node);
  return it == nodes_.end() ? nullptr : &it->second;
}

const TreeModel::Node* TreeModel::Find(TreeNodeId node) const {
  const auto it = nodes_.find(node);
  return it == nodes_.end() ? nullptr : &it->second;
}

// Top-level nodes hang in roots_, not under a node of their own, so kTreeRoot needs its own case.
// Null means the parent does not exist.
std::vector<TreeNodeId>* TreeModel::ChildrenOf(TreeNodeId node) {
  if (node == kTreeRoot) return &roots_;
  Node* n = Find(node);
  return n ? &n->children : nullptr;
}

void TreeModel::PlaceChild(std::vector<TreeNodeId>& children, TreeNodeId after, TreeNodeId child) {
  if (after == kTreeFirst) {
    children.insert(children.begin(), child);
    return;
  }
  // An after that is not among the children puts the child at the end; Append relies on this with
  // kTreeLast, which has no case of its own.
  const auto it = std::find(children.begin(), children.end(), after);
  children.insert(it == children.end() ? children.end() : it + 1, child);
}

TreeNodeId TreeModel::Append(TreeNodeId parent, std::string_view text, int image) {
  return InsertAfter(parent, kTreeLast, text, image);
}

TreeNodeId TreeModel::InsertAfter(TreeNodeId parent, TreeNodeId after, std::string_view text, int image) {
  std::vector<TreeNodeId>* children = ChildrenOf(parent);
  if (!children) return kNoNode;
  // Ids only grow; after four billion nodes they would wrap onto the oldest, long gone.
  do {
    // Ids from kTreeFirst up are kept out of use, because PlaceChild gives that value a meaning of
    // its own. After a wrap the loop steps over ids still in use.
    if (++lastId_ >= kTreeFirst) lastId_ = 1;
  } while (nodes_.count(lastId_));
  const TreeNodeId id = lastId_;
  Node node;
  node.parent = parent;
  node.text = std::string(text);
  node.image = image;
  nodes_.emplace(id, std::move(node));
  PlaceChild(*ChildrenOf(parent), after, id);
  LinesChanged();
  return id;
}

void TreeModel::EraseBranch(TreeNodeId node) {
  // Walks the branch with its own stack, so a deep tree cannot exhaust the call stack. The child
  // ids are copied out before their node is erased. Unlinking the branch from its parent and
  // announcing a lost selection are left to the callers.
  std::vector<TreeNodeId> pending{node};
  while (!pending.empty()) {
    const TreeNodeId id = pending.back();
    pending.pop_back();
    const auto it = nodes_.find(id);
    if (it == nodes_.end()) continue;
    pending.insert(pending.end(), it->second.children.begin(), it->second.children.end());
    if (selected_ == id) selected_ = kNoNode;
    if (highlight_ == id) highlight_ = kNoNode;
    nodes_.erase(it);
  }
}

bool TreeModel::Delete(TreeNodeId node) {
  Node* n = Find(node);
  if (!n) return false;
  // Has to be known before EraseBranch, which clears selected_ and removes the parent links
  // IsAncestor climbs.
  const bool wasSelected = selected_ != kNoNode && (selected_ == node || IsAncestor(node, selected_));
  std::vector<TreeNodeId>* siblings = ChildrenOf(n->parent);
  if (siblings) siblings->erase(std::remove(siblings->begin(), siblings->end(), node), siblings->end());
  EraseBranch(node);
  LinesChanged();
  if (wasSelected) {
    Notify(TreeChange::kSelection);
    if (listener_) listener_->OnSelectionChanged(*this, kNoNode);
  }
  return true;
}

void TreeModel::DeleteChildren(TreeNodeId node) {
  std::vector<TreeNodeId>* children = ChildrenOf(node);
  if (!children || children->empty()) return;
  const bool wasSelected = selected_ != kNoNode && IsAncestor(node, selected_);
  std::vector<TreeNodeId> gone;
  // The list is emptied first, so the parent no longer names the children while they are erased.
  // With kTreeRoot this clears the whole tree.
  gone.swap(*children);
  for (TreeNodeId child : gone) EraseBranch(child);
  LinesChanged();
  if (wasSelected) {
    Notify(TreeChange::kSelection);
    if (listener_) listener_->OnSelectionChanged(*this, kNoNode);
  }
}

bool TreeModel::Move(TreeNodeId node, TreeNodeId newParent, TreeNodeId after) {
  Node* n = Find(node);
  // A node moved under itself or a descendant would form a loop cut off from the roots, and the
  // upward walks would not end.
  if (!n || newParent == node || (newParent != kTreeRoot && !Exists(newParent)) || IsAncestor(node, newParent))
    return false;
  // The node is taken out of its list before it is placed, so it could not be found as its own
  // predecessor and would land last.
  if (after == node) return false;
  std::vector<TreeNodeId>* from = ChildrenOf(n->parent);
  if (from) from->erase(std::remove(from->begin(), from->end(), node), from->end());
  n->parent = newParent;
  PlaceChild(*ChildrenOf(newParent), after, node);
  LinesChanged();
  return true;
}

TreeNodeId TreeModel::Parent(TreeNodeId node) const {
  const Node* n = Find(node);
  return n ? n->parent : kTreeRoot;
}

const std::vector<TreeNodeId>& TreeModel::Children(TreeNodeId node) const {
  if (node == kTreeRoot) return roots_;
  const Node* n = Find(node);
  return n ? n->children : kNoChildren;
}

TreeNodeId TreeModel::FirstChild(TreeNodeId node) const {
  const std::vector<TreeNodeId>& children = Children(node);
  return children.empty() ? kNoNode : children.front();
}

TreeNodeId TreeModel::NextSibling(TreeNodeId node) const {
  const Node* n = Find(node);
  if (!n) return kNoNode;
  const std::vector<TreeNodeId>& siblings = Children(n->parent);
  const auto it = std::find(siblings.begin(), siblings.end(), node);
  return it == siblings.end() || it + 1 == siblings.end() ? kNoNode : *(it + 1);
}

bool TreeModel::IsAncestor(TreeNodeId ancestor, TreeNodeId node) const {
  const Node* n = Find(node);
  if (!n) return false;
  if (ancestor == kTreeRoot) return true;
  // Starts at the parent, so a node does not count as its own ancestor.
  for (TreeNodeId up = n->parent; up != kTreeRoot;) {
    if (up == ancestor) return true;
    const Node* p = Find(up);
    if (!p) return false;
    up = p->parent;
  }
  return false;
}

int TreeModel::Depth(TreeNodeId node) const {
  int depth = -1;
  // Counts the node and its ancestors from -1: a top-level node gives 0, its child 1, an unknown
  // id stays at -1.
  for (const Node* n = Find(node); n; n = Find(n->parent)) ++depth;
  return depth;
}

TreeNodeId TreeModel::FindByText(std::string_view text, TreeNodeId under) const {
  // Pushed in reverse so that the first child is popped first. With roots A and B, and C under A,
  // the order is A, C, B, and the first match in it wins; under itself is not compared.
  std::vector<TreeNodeId> pending(Children(under).rbegin(), Children(under).rend());
  while (!pending.empty()) {
    const TreeNodeId id = pending.back();
    pending.pop_back();
    const Node* n = Find(id);
    if (!n) continue;
    if (n->text == text) return id;
    pending.insert(pending.end(), n->children.rbegin(), n->children.rend());
  }
  return kNoNode;
}

const std::string& TreeModel::Text(TreeNodeId node) const {
  const Node* n = Find(node);
  return n ? n->text : kNoText;
}

void TreeModel::SetText(TreeNodeId node, std::string_view text) {
  Node* n = Find(node);
  if (!n || n->text == text) return;
  n->text = std::string(text);
  // The cached lines stay valid, since a TreeLine is built without the text.
  Notify(TreeChange::kNode, node);
}

int TreeModel::Image(TreeNodeId node) const {
  const Node* n = Find(node);
  return n ? n->image : -1;
}

void TreeModel::SetImage(TreeNodeId node, int image) {
  Node* n = Find(node);
  if (!n || n->image == image) return;
  n->image = image;
  Notify(TreeChange::kNode, node);
}

const std::string& TreeModel::ToolTip(TreeNodeId node) const {
  const Node* n = Find(node);
  return n ? n->tooltip : kNoText;
}

void TreeModel::SetToolTip(TreeNodeId node, std::string_view text) {
  Node* n = Find(node);
  if (!n || n->tooltip == text) return;
  n->tooltip = std::string(text);
  Notify(TreeChange::kNode, node);
}

uintptr_t TreeModel::Data(TreeNodeId node) const {
  const Node* n = Find(node);
  return n ? n->data : 0;
}

void TreeModel::SetData(TreeNodeId node, uintptr_t data) {
  if (Node* n = Find(node)) n->data = data;
}

void TreeModel::SetLazyChildren(TreeNodeId node, bool lazy) {
  Node* n = Find(node);
  if (!n || n->lazy == lazy) return;
  n->lazy = lazy;
  // The lines carry hasChildren, which depends on this flag.
  LinesChanged();
}

bool TreeModel::HasLazyChildren(TreeNodeId node) const {
  const Node* n = Find(node);
  return n && n->lazy;
}

bool TreeModel::HasChildren(TreeNodeId node) const {
  const Node* n = Find(node);
  return n && (n->lazy || !n->children.empty());
}

bool TreeModel::IsExpanded(TreeNodeId node) const {
  const Node* n = Find(node);
  return n && n->expanded;
}

bool TreeModel::Expand(TreeNodeId node, TreeNotify notify) {
  Node* n = Find(node);
  if (!n || n->expanded || !HasChildren(node)) return false;
  if (n->lazy) {
    // Cleared before the call, so that expanding the node again from inside it does not ask for a
    // second fill.
    n->lazy = false;
    if (listener_) listener_->OnFillChildren(*this, node);
    // The page may have taken the node away while it filled it.
    n = Find(node);
    if (!n) return false;
  }
  // A fill that added nothing still leaves the node expanded, and the call returns true.
  n->expanded = true;
  LinesChanged();
  if (notify == TreeNotify::kTell && listener_) listener_->OnExpansionChanged(*this, node, true);
  return true;
}

bool TreeModel::Collapse(TreeNodeId node, TreeNotify notify) {
  Node* n = Find(node);
  if (!n || !n->expanded) return false;
  n->expanded = false;
  LinesChanged();
  // A selection inside the closed branch would have no line, so it moves up to the node. Select
  // tells the listener even when notify is kQuiet. Descendants keep their own expanded flags and
  // show as before on reopening.
  if (selected_ != kNoNode && IsAncestor(node, selected_)) Select(node);
  if (notify == TreeNotify::kTell && listener_) listener_->OnExpansionChanged(*this, node, false);
  return true;
}

bool TreeModel::Toggle(TreeNodeId node) {
  return IsExpanded(node) ? Collapse(node, TreeNotify::kTell) : Expand(node, TreeNotify::kTell);
}

void TreeModel::EnsureVisible(TreeNodeId node) {
  std::vector<TreeNodeId> ancestors;
  for (TreeNodeId up = Parent(node); up != kTreeRoot && Exists(up); up = Parent(up)) ancestors.push_back(up);
  // Opened from the top down. kQuiet holds back just OnExpansionChanged: lazy ancestors are still
  // filled and the observer still hears of new lines.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) Expand(*it, TreeNotify::kQuiet);
}

void TreeModel::Select(TreeNodeId node) {
  if (node != kNoNode && !Exists(node)) return;
  if (node == selected_) return;
  // Set before anyone is told, so a listener that selects the same node again returns at once.
  selected_ = node;
  Notify(TreeChange::kSelection, node);
  if (listener_) listener_->OnSelectionChanged(*this, node);
}

void TreeModel::SetDropHighlight(TreeNodeId node) {
  if (node != kNoNode && !Exists(node)) return;
  if (node == highlight_) return;
  highlight_ = node;
  Notify(TreeChange::kHighlight, node);
}

bool TreeModel::CanDrop(TreeNodeId dragged, TreeNodeId target) const {
  return Exists(dragged) && Exists(target) && dragged != target && !IsAncestor(dragged, target);
}

void TreeModel::LinesChanged() {
  // Marks the cache stale without rebuilding, so a run of edits costs one rebuild if nobody asks
  // for lines in between.
  linesValid_ = false;
  Notify(TreeChange::kLines);
}

void TreeModel::Notify(TreeChange change, TreeNodeId node) {
  if (observer_) observer_->OnTreeChanged(change, node);
}

const std::vector<TreeLine>& TreeModel::Lines() const {
  if (!linesValid_) BuildLines();
  return lines_;
}

int TreeModel::LineOf(TreeNodeId node) const {
  // Nodes below a collapsed ancestor get no line, hence -1 for them as for unknown ids.
  if (!linesValid_) BuildLines();
  const auto it = lineOf_.find(node);
  return it == lineOf_.end() ? -1 : it->second;
}

TreeNodeId TreeModel::NodeAtLine(int line) const {
  const std::vector<TreeLine>& lines = Lines();
  return line >= 0 && static_cast<size_t>(line) < lines.size() ? lines[static_cast<size_t>(line)].node : kNoNode;
}

void TreeModel::BuildLines() const {
  lines_.clear();
  lineOf_.clear();
  // Depth-first, children in order; each entry carries the bits of its ancestors' lines.
  struct Pending {
    TreeNodeId node;
    int depth;
    bool last;
    uint64_t continues;
  };
  std::vector<Pending> pending;
  // Pushed last to first, so they pop in display order.
  for (size_t i = roots_.size(); i-- > 0;) pending.push_back({roots_[i], 0, i + 1 == roots_.size(), 0});
  while (!pending.empty()) {
    const Pending p = pending.back();
    pending.pop_back();
    const Node* n = Find(p.node);
    if (!n) continue;
    TreeLine line;
    line.node = p.node;
    line.depth = p.depth;
    line.hasChildren = n->lazy || !n->children.empty();
    line.expanded = n->expanded;
    line.last = p.last;
    line.continues = p.continues;
    lineOf_[p.node] = static_cast<int>(lines_.size());
    lines_.push_back(line);
    if (!n->expanded) continue;
    uint64_t below = p.continues;
    // Bit d says that the ancestor at depth d has a later sibling, so its connecting line runs on
    // past this row. Below a non-last root the value is 1; below a non-last child of that root it
    // is 3, and below a last child it stays 1. Depths from 64 on set no bit, as the shift would be
    // undefined.
    if (p.depth < 64 && !p.last) below |= uint64_t{1} << p.depth;
    for (size_t i = n->children.size(); i-- > 0;)
      pending.push_back({n->children[i], p.depth + 1, i + 1 == n->children.size(), below});
  }
  linesValid_ = true;
}
