/*
 * Passes the skinned tree's events on to the attached MyvornTree. The handlers are bound in the
 * constructor, before there are rules, so each tests rules_ first: events before Attach or after
 * Detach do nothing.
 */
#include "ui/people/friend_tree.h"

#include "ui/core/skin_colors.h"

CFriendTree::CFriendTree(wxWindow* parent, const SkinContext& skin, platform::Clock& clock)
    : CSkinTreeCtrl(parent, skin, clock, kFriendTreeColor, kTreeId) {
  Bind(EVT_SKIN_TREE_ACTIVATED, [this](wxCommandEvent& event) {
    if (rules_) rules_->Activate(static_cast<TreeNodeId>(event.GetExtraLong()));
  });
  Bind(EVT_SKIN_TREE_KEY_DOWN, [this](wxCommandEvent& event) {
    if (rules_ && event.GetInt() == WXK_DELETE) rules_->DeleteSelected();
  });
}

void CFriendTree::Attach(MyvornTree& rules) {
  rules_ = &rules;
  SetToolTipText([this](TreeNodeId node) { return rules_ ? rules_->ToolTipOf(node) : std::string(); });
  SetDragRules(&rules, TreeNotify::kTell);
}

void CFriendTree::Detach() {
  rules_ = nullptr;
  SetDragRules(nullptr);
  SetImageList(nullptr);
  SetToolTipText({});
  // The model stays with this window, so its listener is dropped as well.
  Model().SetListener(nullptr);
}
