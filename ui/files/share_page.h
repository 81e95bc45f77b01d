#pragma once
// CSharePage: the left pane's share page: a skinned tree of the share root and the virtual
// shares (ShareTree), rebuilt from the application's share root and share map whenever the page
// shows or hides. A double click opens a folder in the right pane or a file with the desktop's
// program; Delete on a virtual share removes it from the map, rewrites the "MAP" element of
// "config.xml" and tells the service. The share dialogs hand new shares and a new root to it.

#include <string>

#include <wx/window.h>

#include "ui/files/core/share_tree.h"
#include "ui/skin/skin_tree_ctrl.h"
#include "ui/views/left_pages.h"
#include "ui/views/view_context.h"

class CSharePage : public wxWindow, public SharePage {
 public:
  CSharePage(wxWindow* parent, ViewContext& context);

  wxWindow* GetWindow() override { return this; }
  void ReloadSkin() override;
  void SetShareRoot(const std::string& root) override { tree_.SetShareRoot(root); }
  void AddShareFolder(const std::string& name, const std::string& path) override { tree_.AddShareFolder(name, path); }

  CSkinTreeCtrl* GetTree() const { return ctrl_; }
  ShareTree& Tree() { return tree_; }

  // What a double click and the Delete key do to a node.
  void OpenNode(TreeNodeId node);
  void DeleteShare(TreeNodeId node);

 private:
  void OnSize(wxSizeEvent& event);
  void OnShow(wxShowEvent& event);

  ViewContext& context_;
  CSkinTreeCtrl* ctrl_ = nullptr;
  ShareTree tree_;
};
