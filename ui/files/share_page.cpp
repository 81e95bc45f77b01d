/*
 * Shows the share root and the virtual shares as a tree and acts on the node the user picks. The
 * tree control owns the node model, and ShareTree fills it from the application's configuration,
 * so the control and the configuration are joined only here. Opening a node asks the disk what its
 * path is now; deleting one goes through the tree first, then the configuration file, then the
 * service.
 */
#include "ui/files/share_page.h"

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/files/core/share_config.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/pane_links.h"

// tree_ takes the model out of ctrl_, so ctrl_ has to be declared before tree_ in the class:
// members are built in declaration order, not in the order written here.
CSharePage::CSharePage(wxWindow* parent, ViewContext& context)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      context_(context),
      ctrl_(new CSkinTreeCtrl(this, context.skin, context.clock, kShareTreeColor, 12292)),
      tree_(ctrl_->Model(), context.app.config.pubRoot, context.app.config.shareMap) {
  SetBackgroundColour(ToWxColour(context_.skin.Colors()[kSharePageBkColor]));
  tree_.Build();
  Bind(wxEVT_SIZE, &CSharePage::OnSize, this);
  Bind(wxEVT_SHOW, &CSharePage::OnShow, this);
  ctrl_->Bind(EVT_SKIN_TREE_ACTIVATED, [this](wxCommandEvent& event) {
    OpenNode(static_cast<TreeNodeId>(event.GetExtraLong()));
    event.Skip();  // a folder opens or closes as well
  });
  ctrl_->Bind(EVT_SKIN_TREE_KEY_DOWN, [this](wxCommandEvent& event) {
    if (event.GetInt() == WXK_DELETE) DeleteShare(ctrl_->Model().Selected());
  });
}

void CSharePage::ReloadSkin() {
  SetBackgroundColour(ToWxColour(context_.skin.Colors()[kSharePageBkColor]));
  ctrl_->ReloadSkin(context_.skin);
  Refresh(false);
}

void CSharePage::OnSize(wxSizeEvent& event) {
  ctrl_->SetSize(GetClientSize());
  event.Skip();
}

void CSharePage::OnShow(wxShowEvent& event) {
  // Shown or hidden, the tree starts again from the application's share root and map.
  tree_.Build();
  event.Skip();
}

void CSharePage::OpenNode(TreeNodeId node) {
  const std::string path = tree_.PathOf(node);
  // An empty path ends the call silently only when the node is gone too; an existing node goes on
  // to the checks below.
  if (path.empty() && !ctrl_->Model().Exists(node)) return;
  if (platform::IsDirectory(path)) {
    context_.panes.OpenAddress(path);
    return;
  }
  if (!platform::FileExists(path)) {
    context_.boxes.ShowPlainBox(GBK("提示"), GBK("无法打开文件，你可能已经转移了该文件"));
    return;
  }
  platform::OpenWithDesktop(path, context_.launch);
}

void CSharePage::DeleteShare(TreeNodeId node) {
  std::string name;
  // Both refusals return before the file or the service is touched.
  switch (tree_.DeleteShare(node, name)) {
    case ShareDelete::kRootRefused:
      context_.boxes.ShowPlainBox(GBK("提示"), GBK("不能删除共享根目录"));
      return;
    case ShareDelete::kSubfolderRefused:
      context_.boxes.ShowPlainBox(GBK("提示"), GBK("不能删除子目录"));
      return;
    case ShareDelete::kDeleted:
      break;
  }
  const ConfigWrite written =
      WriteShareMap(platform::JoinPath(context_.app.programDir, "config.xml"), context_.app.config.shareMap);
  // A failed write is reported but does not stop the call, so the service still drops the share
  // for this run.
  if (written != ConfigWrite::kWritten) context_.boxes.ShowPlainBox(GBK("提示"), ConfigWriteProblem(written));
  context_.bridge.BridgeRemoveSharePath(name);
}
