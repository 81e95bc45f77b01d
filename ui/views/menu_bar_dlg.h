#pragma once
// CMenuBarDlg: the row of sixteen flat text buttons under the top pane's advertisement strip.
// Eight pop a skin menu, eight act at once; the bar carries out every command of its menus
// (MenuBarCommands decides, the bar's sink turns the decisions into calls on the views, the
// main window, the bridge and the dialogs). Colours, cursors and menus come from the skin
// (BuildMenus, again after a skin change).

#include <atomic>
#include <map>

#include <wx/timer.h>
#include <wx/window.h>

#include "ui/core/thread_holder.h"
#include "ui/views/core/menu_bar_commands.h"
#include "ui/skin/color_button.h"
#include "ui/skin/shown_places.h"
#include "ui/views/view_context.h"

class CMenuBarDlg : public wxWindow, private MenuBarCommandSink {
 public:
  CMenuBarDlg(wxWindow* parent, ViewContext& context);
  ~CMenuBarDlg() override;

  // Colours, cursors and menus of all buttons from the current skin.
  void BuildMenus();
  void RebuildMenus() { BuildMenus(); }
  // The button of that id (1000 to 1015); null for another id.
  CColorButton* GetButton(int id) const;
  MenuBarCommands& Commands() { return commands_; }

 private:
  void LayOut();
  void OnPaint(wxPaintEvent& event);
  void OnCommand(int id);

  // MenuBarCommandSink
  void RunDialog(ProgramDialog dialog) override;
  void OpenPage(const std::string& address) override;
  void OpenOutside(const std::string& address) override;
  void ShowLeftPage(int page) override;
  void ShowHistoryBranch(int kind) override;
  void ClearHistory(int kind) override;
  void AddFriendGroup() override;
  void ChangeSkin(const std::string& skin) override;
  void CloseMainWindow() override;
  void StopService() override;
  void ShowServiceStatus() override;
  void GoBack() override;
  void GoForward() override;
  void RefreshPage() override;
  void PostShowText() override;
  void ShowTextPage(const std::string& title, const std::string& text) override;
  void ShowBox(const std::string& caption, const std::string& text) override;
  bool Confirm(const std::string& caption, const std::string& text) override;
  void StartRecommendation() override;
  void WatchRecommendation() override;

  ViewContext& context_;
  MenuBarCommands commands_;
  std::map<int, CColorButton*> buttons_;
  ShownPlaces shownButtons_;  // where the buttons stand, told under VORN_DEBUG
  wxTimer recommendWatch_;
  CThreadHolder recommender_{"recommend"};
};
