/*
 * Follows an open pop-up menu as a stack of levels, the root first and the deepest submenu last.
 * Mouse calls name a level and cut the stack back to it, while keys and letters act on the deepest
 * one. Below the deepest level, each highlight is the item whose submenu is the next entry. Once
 * the outcome leaves Open, further input changes nothing.
 */
#include "ui/skin/core/menu_tracker.h"

MenuTracker::MenuTracker(const PopupMenuModel& root) { levels_.push_back({&root, -1}); }

void MenuTracker::Hover(size_t level, int index) {
  if (outcome_ != Outcome::Open || level >= levels_.size()) return;
  const auto& items = levels_[level].menu->Items();
  const bool onItem = index >= 0 && index < static_cast<int>(items.size()) && items[index].IsSelectable();
  if (!onItem) {
    // Keep the way to an open submenu lit; otherwise nothing here is lit.
    if (level + 1 == levels_.size()) levels_[level].highlight = -1;
    return;
  }
  // Coming back to the parent item must not rebuild its submenu, which would drop the highlight
  // there.
  if (levels_[level].highlight == index && level + 1 < levels_.size()) {
    levels_.resize(level + 2);  // its own submenu stays open, deeper ones close
    return;
  }
  levels_.resize(level + 1);
  levels_[level].highlight = index;
  // A submenu opened by hovering starts with nothing lit; one opened by key or click lights its
  // first selectable item.
  if (items[index].kind == MenuItem::Kind::Submenu) OpenSubmenu(level, false);
}

void MenuTracker::HoverNowhere() {
  if (outcome_ == Outcome::Open) Deepest().highlight = -1;
}

MenuTracker::Outcome MenuTracker::Click(size_t level, int index) {
  if (outcome_ != Outcome::Open || level >= levels_.size()) return outcome_;
  const auto& items = levels_[level].menu->Items();
  if (index < 0 || index >= static_cast<int>(items.size()) || !items[index].IsSelectable()) return outcome_;
  levels_.resize(level + 1);
  levels_[level].highlight = index;
  return Take(level, index);
}

MenuTracker::Outcome MenuTracker::ClickOutside() {
  Cancel();
  return outcome_;
}

void MenuTracker::Cancel() {
  if (outcome_ == Outcome::Open) outcome_ = Outcome::Closed;
}

MenuTracker::Outcome MenuTracker::Key(MenuKey key) {
  if (outcome_ != Outcome::Open) return outcome_;
  // This reference is invalid once the stack grows or shrinks, so nothing may read it after
  // OpenSubmenu or pop_back.
  Level& deepest = Deepest();
  const size_t depth = levels_.size() - 1;
  switch (key) {
    case MenuKey::Down:
    case MenuKey::Up: {
      const int next = Step(deepest, deepest.highlight, key == MenuKey::Down ? 1 : -1);
      if (next >= 0) deepest.highlight = next;
      break;
    }
    case MenuKey::Right:
      if (deepest.highlight >= 0 && deepest.menu->Items()[deepest.highlight].kind == MenuItem::Kind::Submenu) {
        OpenSubmenu(depth, true);
      }
      break;
    case MenuKey::Left:
      // The parent's highlight was never cleared, so the item that opened the submenu is still
      // lit. On the root level the key does nothing.
      if (depth > 0) levels_.pop_back();
      break;
    case MenuKey::Enter:
      if (deepest.highlight >= 0) return Take(depth, deepest.highlight);
      break;
    case MenuKey::Escape:
      if (depth > 0)
        levels_.pop_back();
      else
        outcome_ = Outcome::Closed;
      break;
  }
  return outcome_;
}

MenuTracker::Outcome MenuTracker::Letter(char letter) {
  if (outcome_ != Outcome::Open) return outcome_;
  // Only ASCII capitals are folded, and the comparison below expects key letters in lower case.
  const char wanted = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
  Level& deepest = Deepest();
  const auto& items = deepest.menu->Items();
  std::vector<int> matches;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (items[i].IsSelectable() && SplitMenuText(items[i].text).key == wanted) matches.push_back(i);
  }
  if (matches.empty()) return outcome_;
  if (matches.size() == 1) {
    deepest.highlight = matches[0];
    return Take(levels_.size() - 1, matches[0]);
  }
  // Starts from the first match so that the search wraps: with matches 1, 4 and 6, a highlight of
  // 4 leads to 6, and 6 leads back to 1.
  int next = matches[0];
  for (int m : matches) {
    if (m > deepest.highlight) {
      next = m;
      break;
    }
  }
  deepest.highlight = next;
  return outcome_;
}

// The next selectable item after `from` in the direction, wrapping round; -1 when none.
int MenuTracker::Step(const Level& level, int from, int direction) const {
  const auto& items = level.menu->Items();
  const int count = static_cast<int>(items.size());
  if (count == 0) return -1;
  // Without a highlight the search starts just outside the list, so Down tries item 0 first and Up
  // the last one.
  int i = from < 0 ? (direction > 0 ? -1 : count) : from;
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps the remainder from going negative: from 0 upwards in 5 items, (-1 + 5) %
    // 5 gives 4. After count steps the starting item itself has been tried, so a lone selectable
    // item is found again.
    i = ((i + direction) % count + count) % count;
    if (items[i].IsSelectable()) return i;
  }
  return -1;
}

void MenuTracker::OpenSubmenu(size_t level, bool highlightFirst) {
  // The item belongs to the menu model, not to the stack, so the reference survives the resizing
  // below.
  const MenuItem& item = levels_[level].menu->Items()[levels_[level].highlight];
  if (!item.submenu || !item.IsSelectable()) return;
  levels_.resize(level + 1);
  levels_.push_back({item.submenu.get(), -1});
  if (highlightFirst) Deepest().highlight = Step(Deepest(), -1, 1);
}

MenuTracker::Outcome MenuTracker::Take(size_t level, int index) {
  const MenuItem& item = levels_[level].menu->Items()[index];
  if (item.kind == MenuItem::Kind::Submenu) {
    OpenSubmenu(level, true);
    return outcome_;
  }
  chosen_ = item.id;
  outcome_ = Outcome::Chosen;
  return outcome_;
}
