#pragma once
// CMainFrame: the program's one top-level window, without caption, system border or menu bar,
// cut to rounded corners and filled by five views in three nested splitters: the top view (108
// rows), the left view beside the right view with the download view under it, and the bottom
// bar. It lays them out by FrameLayout's rules, shows and hides the left and download panes,
// switches the skin, and moves and resizes itself for the views (border-less, the program does
// it itself). It is the MainFrameHost the views are handed.

#include <functional>
#include <memory>
#include <string>

#include <wx/frame.h>

#include "ui/core/frame_layout.h"
#include "ui/views/main_frame_host.h"
#include "ui/views/view_context.h"

class AppServices;
class CSkinSplitterWnd;
class CDownloadViewPlaceholder;
class WindowDrag;

class CMainFrame : public wxFrame, public MainFrameHost {
 public:
  explicit CMainFrame(AppServices& services);
  ~CMainFrame() override;

  // MainFrameHost
  CVornView* GetVornView() override { return top_; }
  CLeftView* GetLeftView() override { return left_; }
  CRightView* GetRightView() override { return right_; }
  DownloadPane* GetDownloadView() override;
  CBottomView* GetBottomView() override { return bottom_; }
  wxTopLevelWindow* GetFrameWindow() override { return this; }
  void ShowLeftPane(bool show) override;
  bool IsLeftPaneShown() const override { return layout_.LeftPaneShown(); }
  void ShowDownloadPane(bool show) override;
  bool IsDownloadPaneShown() const override { return layout_.DownloadPaneShown(); }
  int SetPaneSizes(int leftWidth, int rightHeight) override;
  void ChangeSkin(const std::string& skinType) override;
  void DoClose() override;
  void MinimizeWindow() override;
  void ToggleFitToWorkArea() override;
  bool IsFittedToWorkArea() const override;
  void RestoreWindow() override;
  void StartWindowMove(wxWindow* from) override;
  void StartWindowResize(wxWindow* from, ResizeZone zone) override;
  void SetStatusText(const std::string& text) override;
  void StartTrayBlink(int kind) override;
  bool IsTrayBlinking(int kind) const override;
  void SetTrayOnline(bool online) override;
  void OpenCustomUrl(const std::string& link) override;

  // Called once, when the views have been painted for the first time.
  void SetFirstPaintHook(std::function<void()> hook) { firstPaint_ = std::move(hook); }
  ViewContext& Context() { return context_; }
  // The splitters: outer (3 rows), middle (2 columns, in outer row 1), inner (2 rows, in middle
  // column 1).
  CSkinSplitterWnd* OuterSplitter() const { return outer_; }
  CSkinSplitterWnd* MiddleSplitter() const { return middle_; }
  CSkinSplitterWnd* InnerSplitter() const { return inner_; }

  static constexpr int kCornerRadius = 12;

 private:
  void CreateViews();
  void OnSize(wxSizeEvent& event);
  void LayOut();
  void ApplySizes(const FramePaneSizes& sizes);
  void CutCorners();
  void ViewPainted(int view);
  wxSize MinimumSize() const;

  AppServices& services_;
  ViewContext context_;
  FrameLayout layout_;
  CSkinSplitterWnd* outer_ = nullptr;
  CSkinSplitterWnd* middle_ = nullptr;
  CSkinSplitterWnd* inner_ = nullptr;
  CVornView* top_ = nullptr;
  CLeftView* left_ = nullptr;
  CRightView* right_ = nullptr;
  CDownloadViewPlaceholder* download_ = nullptr;
  CBottomView* bottom_ = nullptr;
  std::unique_ptr<WindowDrag> drag_;
  unsigned paintedViews_ = 0;
  std::function<void()> firstPaint_;
};
