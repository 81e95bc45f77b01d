#pragma once
// CFriendTree: the tree of the my-network page (control 12293), the skinned tree with the mouse
// and keys of the friends-and-sites tree: a double click opens a user's site or a bookmark (it
// neither opens nor closes the node), Delete removes the selected friend or group, and a friend
// dragged onto another group moves there (a group held under the drag opens as a click would,
// asking for its friends). A right press selects the node under the pointer and tells the page,
// whose menu it is. The rules are MyvornTree's, over this tree's model; the pictures the page's.

#include "ui/people/core/myvorn_tree.h"
#include "ui/skin/skin_tree_ctrl.h"

class CFriendTree : public CSkinTreeCtrl {
 public:
  static constexpr int kTreeId = 12293;

  CFriendTree(wxWindow* parent, const SkinContext& skin, platform::Clock& clock);

  // Follows the rules from now on (they are made over Model(), so after the tree).
  void Attach(MyvornTree& rules);
  // Lets go of the rules and the pictures before they go (the tree window outlives its page's
  // members).
  void Detach();

 private:
  MyvornTree* rules_ = nullptr;
};
