#pragma once
// What happens while a pop-up menu is open: the open levels (the menu and the submenus opened
// from it), the highlighted item of each, and how mouse and keys move through them until an item
// is chosen or the menu closes without a choice. The menu window draws the levels and turns
// pointer and key events into these calls.

#include <cstddef>
#include <vector>

#include "ui/core/popup_menu_model.h"

enum class MenuKey { Up, Down, Left, Right, Enter, Escape };

class MenuTracker {
 public:
  enum class Outcome { Open, Chosen, Closed };

  struct Level {
    const PopupMenuModel* menu;
    int highlight = -1;
  };

  // The model must outlive the tracker.
  explicit MenuTracker(const PopupMenuModel& root);

  const std::vector<Level>& Levels() const { return levels_; }
  Outcome State() const { return outcome_; }
  // The command id once Chosen.
  int ChosenId() const { return chosen_; }

  // The pointer is over item `index` of level `level` (-1: over no item of it). An enabled
  // submenu item opens its submenu; levels below that are not its submenu close. Over a separator
  // or nothing the level loses its highlight unless a submenu of it is open.
  void Hover(size_t level, int index);
  // The pointer left every level: the deepest level loses its highlight.
  void HoverNowhere();
  // A click on an item: a command is chosen, a submenu opens, a disabled item or a separator does
  // nothing. A click outside every level closes the menu.
  Outcome Click(size_t level, int index);
  Outcome ClickOutside();
  Outcome Key(MenuKey key);
  // A typed letter: the item of the deepest level whose key letter it is (case ignored); a lone
  // match is taken as Enter, several are cycled through.
  Outcome Letter(char letter);
  // The menu goes away without a choice (the program lost the pointer, the owner closed).
  void Cancel();

 private:
  Level& Deepest() { return levels_.back(); }
  int Step(const Level& level, int from, int direction) const;
  void OpenSubmenu(size_t level, bool highlightFirst);
  Outcome Take(size_t level, int index);

  std::vector<Level> levels_;
  Outcome outcome_ = Outcome::Open;
  int chosen_ = 0;
};
