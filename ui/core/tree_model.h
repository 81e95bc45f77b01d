#pragma once
// The nodes of a skinned tree apart from any window: a forest under one invisible root, each
// node with its text, picture, tooltip, item data and whether it is open; lazy children (a node
// can say it has children before they are there: they are asked for when it first opens); the
// selection and the drop highlight; moves of a node with its whole branch; and the lines the
// tree shows (every node whose ancestors are all open) in order. A tree window draws the lines
// and turns input into calls; the page that owns the tree hears of openings, closings and
// selection changes through its listener, so a page is driven and read without a display.
//
// Node ids are never used again within one model, so an id a page kept after its node went
// names no node (every call with it does nothing). User-interface thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using TreeNodeId = uint32_t;
// The invisible root: the parent of the top-level nodes; also "no node".
inline constexpr TreeNodeId kTreeRoot = 0;
inline constexpr TreeNodeId kNoNode = 0;
// Positions for InsertAfter and Move: before the first child, after the last.
inline constexpr TreeNodeId kTreeFirst = UINT32_MAX - 1;
inline constexpr TreeNodeId kTreeLast = UINT32_MAX;

// Whether an opening or closing is told to the listener: a user's always is; a page's own may
// be (as a click would) or not (the page set the state itself and needs no event).
enum class TreeNotify { kTell, kQuiet };

// One line the tree shows.
struct TreeLine {
  TreeNodeId node = kNoNode;
  int depth = 0;  // 0 for a top-level node
  bool hasChildren = false;
  bool expanded = false;
  bool last = false;  // the last child of its parent
  // Bit d set: the ancestor at depth d (d < depth) has siblings after it, so its line goes on
  // past this line (depths of 64 and more draw none).
  uint64_t continues = 0;
};

enum class TreeChange { kLines, kNode, kSelection, kHighlight };

// The window that shows the model: what to draw again.
class TreeModelObserver {
 public:
  virtual ~TreeModelObserver() = default;
  // kLines: the lines changed (nodes came or went, a node opened or closed); kNode: the node's
  // text, picture or tooltip; kSelection, kHighlight: the selected or highlighted node changed.
  virtual void OnTreeChanged(TreeChange change, TreeNodeId node) = 0;
};

class TreeModel;

// The page that owns the tree.
class TreeModelListener {
 public:
  virtual ~TreeModelListener() = default;
  // A node with lazy children opens for the first time (or the first time since the page made
  // its children lazy again): its children go in now.
  virtual void OnFillChildren(TreeModel&, TreeNodeId) {}
  // A node opened or closed (by the user, or by the page with TreeNotify::kTell).
  virtual void OnExpansionChanged(TreeModel&, TreeNodeId, bool /*expanded*/) {}
  // Another node (or none) is selected.
  virtual void OnSelectionChanged(TreeModel&, TreeNodeId) {}
};

class TreeModel {
 public:
  TreeModel() = default;
  TreeModel(const TreeModel&) = delete;
  TreeModel& operator=(const TreeModel&) = delete;

  void SetObserver(TreeModelObserver* observer) { observer_ = observer; }
  void SetListener(TreeModelListener* listener) { listener_ = listener; }

  // A new node under parent (kTreeRoot for a top-level one), after the node `after` among its
  // children (kTreeFirst, kTreeLast); kNoNode when parent is no node. image: the picture's index
  // in the tree's picture list; -1 for the skin's branch or leaf picture.
  TreeNodeId Append(TreeNodeId parent, std::string_view text, int image = -1);
  TreeNodeId InsertAfter(TreeNodeId parent, TreeNodeId after, std::string_view text, int image = -1);
  // Deletes the node and its branch; false for no node (or the root).
  bool Delete(TreeNodeId node);
  // Deletes the node's children (the root's: every node).
  void DeleteChildren(TreeNodeId node);
  void Clear() { DeleteChildren(kTreeRoot); }
  // Moves the node with its branch under newParent after `after` (as InsertAfter), keeping every
  // id, the selection and what is open. Refused (false) onto the node itself or one of its
  // descendants, and for ids of no node.
  bool Move(TreeNodeId node, TreeNodeId newParent, TreeNodeId after = kTreeLast);

  bool Exists(TreeNodeId node) const { return node != kTreeRoot && nodes_.count(node) != 0; }
  size_t Count() const { return nodes_.size(); }
  TreeNodeId Parent(TreeNodeId node) const;
  // The children in order; none for no node.
  const std::vector<TreeNodeId>& Children(TreeNodeId node) const;
  TreeNodeId FirstChild(TreeNodeId node) const;
  TreeNodeId NextSibling(TreeNodeId node) const;
  // Whether ancestor is the node's parent, grandparent and so on (the root is everyone's).
  bool IsAncestor(TreeNodeId ancestor, TreeNodeId node) const;
  int Depth(TreeNodeId node) const;
  // The first node, in the order the lines show them, whose text equals text among the
  // descendants of under (kTreeRoot: all); kNoNode for none.
  TreeNodeId FindByText(std::string_view text, TreeNodeId under = kTreeRoot) const;

  const std::string& Text(TreeNodeId node) const;
  void SetText(TreeNodeId node, std::string_view text);
  int Image(TreeNodeId node) const;
  void SetImage(TreeNodeId node, int image);
  // The node's tooltip (GBK); empty for none.
  const std::string& ToolTip(TreeNodeId node) const;
  void SetToolTip(TreeNodeId node, std::string_view text);
  uintptr_t Data(TreeNodeId node) const;
  void SetData(TreeNodeId node, uintptr_t data);

  // A node with lazy children shows that it can open while it has no children; they are asked
  // for (OnFillChildren) when it opens. Making a node's children lazy again has the next opening
  // ask again (a folder listed afresh).
  void SetLazyChildren(TreeNodeId node, bool lazy);
  bool HasLazyChildren(TreeNodeId node) const;
  // Children present or lazy.
  bool HasChildren(TreeNodeId node) const;

  bool IsExpanded(TreeNodeId node) const;
  // Opens the node (its lazy children first); false when it was open, has no children or is no
  // node. The node's ancestors stay as they are.
  bool Expand(TreeNodeId node, TreeNotify notify);
  // Closes it; a selection inside its branch moves to it.
  bool Collapse(TreeNodeId node, TreeNotify notify);
  // Opens or closes it as the user does (always told).
  bool Toggle(TreeNodeId node);
  // Opens every ancestor, without telling, so that the node shows.
  void EnsureVisible(TreeNodeId node);

  TreeNodeId Selected() const { return selected_; }
  // Selects the node (kNoNode for none).
  void Select(TreeNodeId node);
  // The node shown as where a dragged node would land.
  TreeNodeId DropHighlight() const { return highlight_; }
  void SetDropHighlight(TreeNodeId node);
  // Whether dragged may land on target: both are nodes and target is neither dragged nor one of
  // its descendants.
  bool CanDrop(TreeNodeId dragged, TreeNodeId target) const;

  // The lines in the order they show (rebuilt after a change).
  const std::vector<TreeLine>& Lines() const;
  // The line of a node that shows, -1 for one that does not.
  int LineOf(TreeNodeId node) const;
  // The node of a line; kNoNode out of range.
  TreeNodeId NodeAtLine(int line) const;

 private:
  struct Node {
    TreeNodeId parent = kTreeRoot;
    std::vector<TreeNodeId> children;
    std::string text;
    std::string tooltip;
    int image = -1;
    uintptr_t data = 0;
    bool expanded = false;
    bool lazy = false;
  };

  Node* Find(TreeNodeId node);
  const Node* Find(TreeNodeId node) const;
  // The children list of a node or of the root.
  std::vector<TreeNodeId>* ChildrenOf(TreeNodeId node);
  static void PlaceChild(std::vector<TreeNodeId>& children, TreeNodeId after, TreeNodeId child);
  void EraseBranch(TreeNodeId node);
  void LinesChanged();
  void Notify(TreeChange change, TreeNodeId node = kNoNode);
  void BuildLines() const;

  std::unordered_map<TreeNodeId, Node> nodes_;
  std::vector<TreeNodeId> roots_;  // the root's children
  TreeNodeId lastId_ = kTreeRoot;
  TreeNodeId selected_ = kNoNode;
  TreeNodeId highlight_ = kNoNode;
  mutable std::vector<TreeLine> lines_;
  mutable std::unordered_map<TreeNodeId, int> lineOf_;
  mutable bool linesValid_ = false;
  TreeModelObserver* observer_ = nullptr;
  TreeModelListener* listener_ = nullptr;
};
