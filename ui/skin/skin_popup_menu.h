#pragma once
// SkinPopupMenu: a pop-up menu drawn in the skin, used by every menu of the program. Open shows
// the menu's first level at a screen point; submenus open beside their items; the pointer
// (grabbed by the menu while it is open) and the keys (arrows, Enter, Escape, key letters) move
// through the levels as MenuTracker decides. When an item is chosen, or the menu is left without
// a choice (Escape, a click outside, the owner going away), every level window is taken down
// first and then `done` is called once with the command id (0 for no choice). The object owns
// itself and goes away after that.

#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include "ui/skin/core/menu_tracker.h"
#include "ui/core/popup_menu_model.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/skin_menu_window.h"

class SkinPopupMenu : public wxEvtHandler, public wxEventFilter {
 public:
  using Done = std::function<void(int chosenId)>;

  // owner: the window the menu belongs to (its level windows are children of it; when it is
  // destroyed the menu closes without calling done). at: the first level's top-left corner in
  // screen pixels, moved to stay on the screen.
  static SkinPopupMenu* Open(wxWindow* owner, const SkinContext& skin, std::shared_ptr<const PopupMenuModel> menu,
                             const wxPoint& at, const SkinMenuColors& colors, Done done);

  // Closes without a choice (done gets 0).
  void Cancel();

  const MenuTracker& Tracker() const { return tracker_; }
  size_t LevelCount() const { return levels_.size(); }
  // The level window, null once the menu is closed.
  SkinMenuWindow* Level(size_t level) const;
  // What the pointer over that item does (the gallery opens a submenu with it).
  void HoverItem(size_t level, int index);

  int FilterEvent(wxEvent& event) override;

 private:
  SkinPopupMenu(wxWindow* owner, const SkinContext& skin, std::shared_ptr<const PopupMenuModel> menu,
                const SkinMenuColors& colors, Done done);
  ~SkinPopupMenu() override;

  void OnMouse(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnOwnerDestroyed(wxWindowDestroyEvent& event);
  // Makes the level windows match the tracker's levels and highlights.
  void Sync();
  // The deepest level whose window holds the screen point, or -1.
  int LevelAt(const wxPoint& screen) const;
  void Finish(MenuTracker::Outcome outcome);
  void Close(int chosenId, bool tellOwner);

  wxWeakRef<wxWindow> owner_;
  SkinContext skin_;
  std::shared_ptr<const PopupMenuModel> menu_;
  SkinMenuColors colors_;
  Done done_;
  MenuTracker tracker_;
  std::vector<wxWeakRef<SkinMenuWindow>> levels_;
  bool closed_ = false;
};
