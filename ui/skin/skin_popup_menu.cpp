/*
 * Runs a pop-up menu by feeding mouse and key events to a MenuTracker and then making the level
 * windows match its state. The first level's window holds the mouse capture, so its handlers serve
 * the pointer for all levels, while an application-wide event filter takes the keys. A handler
 * updates the tracker, calls Sync for the windows and, where the input can end the menu, Finish.
 * Every ending goes through Close, which acts once and puts off destroying the windows and this
 * object until the current event is over.
 */
#include "ui/skin/skin_popup_menu.h"

#include <algorithm>
#include <utility>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/window.h>

namespace {

// Gives the whole display under the point; a point on no display falls back to the first one.
PixelRect ScreenOf(const wxPoint& at) {
  const int index = wxDisplay::GetFromPoint(at);
  const wxRect r = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

PixelRect ToPixel(const wxRect& r) { return PixelRect::FromSize(r.x, r.y, r.width, r.height); }

}  // namespace

// The root window has its size from construction, which placing needs. The mouse is captured once
// the window is visible. The caller must not delete the returned object and must not use it after
// the menu has closed, since it destroys itself.
SkinPopupMenu* SkinPopupMenu::Open(wxWindow* owner, const SkinContext& skin, std::shared_ptr<const PopupMenuModel> menu,
                                   const wxPoint& at, const SkinMenuColors& colors, Done done) {
  auto* popup = new SkinPopupMenu(owner, skin, std::move(menu), colors, std::move(done));
  SkinMenuWindow* root = popup->Level(0);
  const PixelSize size{root->GetSize().x, root->GetSize().y};
  const PixelPoint place = PlacePopupMenu({at.x, at.y}, size, ScreenOf(at));
  root->Move(place.x, place.y);
  root->Show();
  root->Update();
  root->CaptureMouse();
  return popup;
}

// tracker_ is built from *menu_, so menu_ must stay declared before it. The level windows keep
// references into the model, which the shared pointer keeps alive.
SkinPopupMenu::SkinPopupMenu(wxWindow* owner, const SkinContext& skin, std::shared_ptr<const PopupMenuModel> menu,
                             const SkinMenuColors& colors, Done done)
    : owner_(owner), skin_(skin), menu_(std::move(menu)), colors_(colors), done_(std::move(done)), tracker_(*menu_) {
  auto* root = new SkinMenuWindow(owner, skin_, *menu_, colors_);
  levels_.emplace_back(root);
  // Submenu windows get no handlers of their own, because the capture sends their mouse events
  // here.
  root->Bind(wxEVT_MOTION, &SkinPopupMenu::OnMouse, this);
  root->Bind(wxEVT_LEFT_DOWN, &SkinPopupMenu::OnMouse, this);
  root->Bind(wxEVT_LEFT_UP, &SkinPopupMenu::OnMouse, this);
  root->Bind(wxEVT_LEFT_DCLICK, &SkinPopupMenu::OnMouse, this);
  root->Bind(wxEVT_RIGHT_DOWN, &SkinPopupMenu::OnMouse, this);
  root->Bind(wxEVT_RIGHT_UP, &SkinPopupMenu::OnMouse, this);
  root->Bind(wxEVT_MOUSE_CAPTURE_LOST, &SkinPopupMenu::OnCaptureLost, this);
  owner->Bind(wxEVT_DESTROY, &SkinPopupMenu::OnOwnerDestroyed, this);
  wxEvtHandler::AddFilter(this);
}

// Close normally removes the filter. This covers destruction while still open, which would leave a
// dangling filter behind.
SkinPopupMenu::~SkinPopupMenu() {
  if (!closed_) wxEvtHandler::RemoveFilter(this);
}

// Null for a level that does not exist and also for one whose window is already destroyed, as the
// weak reference then clears itself.
SkinMenuWindow* SkinPopupMenu::Level(size_t level) const {
  return level < levels_.size() ? levels_[level].get() : nullptr;
}

void SkinPopupMenu::Cancel() {
  if (closed_) return;
  tracker_.Cancel();
  Close(0, true);
}

void SkinPopupMenu::HoverItem(size_t level, int index) {
  if (closed_) return;
  tracker_.Hover(level, index);
  Sync();
}

// Searches from the deepest level up, so a submenu overlapping its parent wins the point.
int SkinPopupMenu::LevelAt(const wxPoint& screen) const {
  for (int i = static_cast<int>(levels_.size()) - 1; i >= 0; --i) {
    const SkinMenuWindow* level = levels_[i].get();
    if (level && level->GetScreenRect().Contains(screen)) return i;
  }
  return -1;
}

void SkinPopupMenu::OnMouse(wxMouseEvent& event) {
  if (closed_ || !levels_[0]) return;
  // Under capture, positions are relative to the root window even when the pointer is over a
  // submenu, so they go through screen coordinates.
  const wxPoint screen = levels_[0]->ClientToScreen(event.GetPosition());
  const int level = LevelAt(screen);
  const int item = level < 0 ? -1 : levels_[level]->ItemAtScreen(screen);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_MOTION) {
    if (level < 0)
      tracker_.HoverNowhere();
    else
      tracker_.Hover(level, item);
    Sync();
  } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_DCLICK) {
    // A press inside a level does nothing yet; the release chooses. A press outside all levels
    // goes to the tracker as a click outside.
    if (level < 0) Finish(tracker_.ClickOutside());
  } else if (level >= 0) {  // a release over a level chooses the item under it
    const MenuTracker::Outcome outcome = tracker_.Click(level, item);
    Sync();
    Finish(outcome);
  }
}

// Once the capture is lost, clicks elsewhere would no longer be seen, so the menu ends without a
// choice.
void SkinPopupMenu::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (closed_) return;
  tracker_.Cancel();
  Close(0, true);
}

void SkinPopupMenu::OnOwnerDestroyed(wxWindowDestroyEvent& event) {
  event.Skip();
  // Destroy events travel up from child windows too, so only the owner's own one counts.
  if (event.GetEventObject() != owner_.get() || closed_) return;
  tracker_.Cancel();
  // Must come before the list is cleared, because Close can no longer find the root window
  // afterwards.
  if (SkinMenuWindow* root = Level(0); root && root->HasCapture()) root->ReleaseMouse();
  levels_.clear();  // the owner takes its child windows down itself
  Close(0, false);
}

// Sees the application's events before their windows do. Event_Skip lets an event go on as usual,
// Event_Processed stops it there.
int SkinPopupMenu::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (closed_ || (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP && type != wxEVT_CHAR)) {
    return Event_Skip;
  }
  if (type != wxEVT_KEY_DOWN) return Event_Processed;  // the menu has the keyboard while it is open
  const auto& key = static_cast<const wxKeyEvent&>(event);
  // A key without a meaning here keeps the tracker's present state as its outcome.
  MenuTracker::Outcome outcome = tracker_.State();
  switch (key.GetKeyCode()) {
    case WXK_UP:
      outcome = tracker_.Key(MenuKey::Up);
      break;
    case WXK_DOWN:
      outcome = tracker_.Key(MenuKey::Down);
      break;
    case WXK_LEFT:
      outcome = tracker_.Key(MenuKey::Left);
      break;
    case WXK_RIGHT:
      outcome = tracker_.Key(MenuKey::Right);
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
      outcome = tracker_.Key(MenuKey::Enter);
      break;
    case WXK_ESCAPE:
      outcome = tracker_.Key(MenuKey::Escape);
      break;
    default: {
      const wxChar c = key.GetUnicodeKey();
      // Only ASCII letters and digits count as key letters, so the cast to char loses nothing.
      if (c < 0x80 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
        outcome = tracker_.Letter(static_cast<char>(c));
      }
      break;
    }
  }
  Sync();
  Finish(outcome);
  return Event_Processed;
}

// Trims the windows to the part that still matches the tracker, then opens what is lacking. With
// three windows and two wanted levels, kept starts at 2 and drops to 1 if level 1 now shows
// another menu. Level 0 is not compared, since the root menu stays the same.
void SkinPopupMenu::Sync() {
  if (closed_) return;
  const auto& wanted = tracker_.Levels();
  // Levels the tracker closed go away, and so does every level from the first one that shows
  // another menu than the tracker's (the pointer moved from one submenu's item to another's).
  size_t kept = std::min(levels_.size(), wanted.size());
  for (size_t i = 1; i < kept; ++i) {
    const SkinMenuWindow* level = levels_[i].get();
    if (!level || &level->Menu() != wanted[i].menu) {
      kept = i;
      break;
    }
  }
  while (levels_.size() > kept) {
    if (SkinMenuWindow* level = levels_.back().get()) level->Destroy();
    levels_.pop_back();
  }
  // New levels open beside the item that opened them.
  while (levels_.size() < wanted.size()) {
    SkinMenuWindow* parentLevel = levels_.back().get();
    // With one window open and two levels wanted, wanted[0].highlight is the item that opens the
    // submenu and wanted[1].menu is its content.
    const int parentItem = wanted[levels_.size() - 1].highlight;
    if (!parentLevel || !owner_ || parentItem < 0) break;
    auto* level = new SkinMenuWindow(owner_.get(), skin_, *wanted[levels_.size()].menu, colors_);
    const PixelRect item = ToPixel(parentLevel->ItemScreenRect(parentItem));
    const PixelPoint place =
        PlaceSubmenu(item, ToPixel(parentLevel->GetScreenRect()), {level->GetSize().x, level->GetSize().y},
                     ScreenOf(wxPoint(item.left, item.top)), 1);
    level->Move(place.x, place.y);
    level->Show();
    levels_.emplace_back(level);
  }
  // No window is left beyond the wanted levels at this point, so the index is valid in both lists.
  for (size_t i = 0; i < levels_.size(); ++i) {
    if (SkinMenuWindow* level = levels_[i].get()) level->SetHighlight(wanted[i].highlight);
  }
}

void SkinPopupMenu::Finish(MenuTracker::Outcome outcome) {
  if (outcome == MenuTracker::Outcome::Chosen)
    Close(tracker_.ChosenId(), true);
  else if (outcome == MenuTracker::Outcome::Closed)
    Close(0, true);
}

// closed_ is set before anything else, so a call back into Cancel or a handler, for instance from
// done, finds the menu closed and returns. With tellOwner false the callback is dropped uncalled.
void SkinPopupMenu::Close(int chosenId, bool tellOwner) {
  if (closed_) return;
  closed_ = true;
  wxEvtHandler::RemoveFilter(this);
  if (SkinMenuWindow* root = Level(0); root && root->HasCapture()) root->ReleaseMouse();
  // The owner usually lives on, and must not keep a handler bound to an object about to be
  // destroyed.
  if (owner_) owner_->Unbind(wxEVT_DESTROY, &SkinPopupMenu::OnOwnerDestroyed, this);
  for (auto& level : levels_) {
    if (level) level->Hide();
  }
  // Every level is off the screen before the owner hears of the choice. The windows go once the
  // event that closed the menu (handled by one of them) is done with.
  Done done = std::move(done_);
  if (tellOwner && done) done(chosenId);
  CallAfter([this] {
    // Submenus go before the levels that opened them; the object itself is scheduled last because
    // this lambda still runs on it.
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
      if (SkinMenuWindow* level = it->get()) level->Destroy();
    }
    levels_.clear();
    wxTheApp->ScheduleForDestruction(this);
  });
}
