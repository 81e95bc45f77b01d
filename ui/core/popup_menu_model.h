#pragma once
// What a skin pop-up menu shows: items with a command id, a text (GBK; "&" marks the key letter,
// "&&" is a plain "&", a tab puts the rest at the right), an optional skin picture, checked and
// disabled marks, separators and submenus. Windows build one and hand it to the menu window.

#include <memory>
#include <string>
#include <vector>

class PopupMenuModel;

struct MenuItem {
  enum class Kind { Command, Separator, Submenu };
  Kind kind = Kind::Command;
  int id = 0;           // the command posted when it is chosen (Command only)
  std::string text;     // GBK
  std::string picture;  // skin picture relative to the skin folder ("menu\login.bmp"); may be empty
  bool checked = false;
  bool disabled = false;
  std::shared_ptr<PopupMenuModel> submenu;  // Submenu only

  // Whether the keyboard and the mouse can pick it: a command or submenu that is not disabled.
  bool IsSelectable() const { return kind != Kind::Separator && !disabled; }
};

class PopupMenuModel {
 public:
  PopupMenuModel& AddCommand(int id, std::string text, std::string picture = {});
  PopupMenuModel& AddSeparator();
  PopupMenuModel& AddSubmenu(std::string text, PopupMenuModel submenu, std::string picture = {});

  const std::vector<MenuItem>& Items() const { return items_; }
  std::vector<MenuItem>& Items() { return items_; }
  bool Empty() const { return items_.empty(); }

  // The command item of that id, here or in a submenu; null when there is none.
  MenuItem* FindCommand(int id);
  // Each is false when there is no command of that id.
  bool SetChecked(int id, bool checked);
  bool SetEnabled(int id, bool enabled);
  // A new text and picture for the command (the button windows name items by command).
  bool SetItemText(int id, std::string text, std::string picture);

 private:
  std::vector<MenuItem> items_;
};

// An item text split for drawing: the label without the "&" marks, the index (in bytes) of the
// key letter in it or npos, the key letter in lower case (0 when none), and the right-hand text.
struct MenuItemLabel {
  std::string label;
  size_t keyIndex = std::string::npos;
  char key = 0;
  std::string accelerator;
};
MenuItemLabel SplitMenuText(const std::string& text);
