#pragma once
// CHistoryPage: the left pane's history page. A title row ("历史记录" and the kind shown) with the
// button "点击查看", whose menu picks the kind (browsing by time or by peer id, downloads,
// searches), over a skinned tree of that kind's records under four time branches (HistoryTree
// over the history library). A double click reopens a record: a peer folder in the right pane, a
// downloaded file with the desktop's program (a folder in the right pane), a search again; Delete
// marks the record deleted. Once a recommendation run has ended while the user is logged in, the
// page it wrote opens in the right pane, once per run of the program.

#include <memory>
#include <string>

#include <wx/timer.h>
#include <wx/window.h>

#include "ui/core/history_tree.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_tree_ctrl.h"
#include "ui/views/left_pages.h"
#include "ui/views/view_context.h"

class CHistoryPage : public wxWindow, public HistoryPage {
 public:
  enum Command { kBrowseByTime = 32866, kBrowseById = 32867, kShowDownloads = 32857, kShowSearches = 32858 };

  // source: the history library (outlives the page).
  CHistoryPage(wxWindow* parent, ViewContext& context, HistorySource& source);
  ~CHistoryPage() override;

  wxWindow* GetWindow() override { return this; }
  void ReloadSkin() override;
  void ShowBranch(int kind) override;
  void ClearHistory(int kind) override;

  CSkinTreeCtrl* GetTree() const { return ctrl_; }
  HistoryTree& Tree() { return tree_; }
  CColorButton* ViewButton() const { return view_; }

  // A menu command of the view button.
  void RunCommand(int command);
  // What a double click on a record does.
  void OpenRecord(TreeNodeId node);
  // One tick of the recommendation watch: a second apart from the moment a recommendation is
  // ready until its page is open (or the recommendation is computed again).
  void CheckRecommendation();
  bool RecommendationOpened() const { return recommendationOpened_; }
  bool RecommendationWatchRunning() const { return watch_.IsRunning(); }

 private:
  void ApplySkin();
  void WatchRecommendation();
  void LayOut();
  void OnPaint(wxPaintEvent& event);

  ViewContext& context_;
  CSkinTreeCtrl* ctrl_ = nullptr;
  CColorButton* view_ = nullptr;
  HistoryTree tree_;
  wxTimer watch_;
  bool recommendationOpened_ = false;
};
