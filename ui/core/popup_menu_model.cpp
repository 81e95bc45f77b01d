/*
 * Menus are built as a tree of items by chained Add calls, and later changes find their command by
 * id through FindCommand. SplitMenuText works apart from the model, on one item's text at drawing
 * time.
 */
#include "ui/core/popup_menu_model.h"

#include <cctype>
#include <utility>

PopupMenuModel& PopupMenuModel::AddCommand(int id, std::string text, std::string picture) {
  MenuItem item;
  item.id = id;
  item.text = std::move(text);
  item.picture = std::move(picture);
  items_.push_back(std::move(item));
  return *this;
}

PopupMenuModel& PopupMenuModel::AddSeparator() {
  MenuItem item;
  item.kind = MenuItem::Kind::Separator;
  items_.push_back(std::move(item));
  return *this;
}

PopupMenuModel& PopupMenuModel::AddSubmenu(std::string text, PopupMenuModel submenu, std::string picture) {
  MenuItem item;
  item.kind = MenuItem::Kind::Submenu;
  item.text = std::move(text);
  item.picture = std::move(picture);
  // Copying a model copies this pointer, not the submenu, so a mark set on a submenu command
  // through one copy shows in the other.
  item.submenu = std::make_shared<PopupMenuModel>(std::move(submenu));
  items_.push_back(std::move(item));
  return *this;
}

// Goes depth first in item order, so with duplicate ids the first one wins. The pointer leads into
// items_ and may dangle once an item is added to that menu.
MenuItem* PopupMenuModel::FindCommand(int id) {
  for (MenuItem& item : items_) {
    if (item.kind == MenuItem::Kind::Command && item.id == id) return &item;
    if (item.kind == MenuItem::Kind::Submenu && item.submenu) {
      if (MenuItem* found = item.submenu->FindCommand(id)) return found;
    }
  }
  return nullptr;
}

bool PopupMenuModel::SetChecked(int id, bool checked) {
  MenuItem* item = FindCommand(id);
  if (item) item->checked = checked;
  return item != nullptr;
}

bool PopupMenuModel::SetEnabled(int id, bool enabled) {
  MenuItem* item = FindCommand(id);
  if (item) item->disabled = !enabled;
  return item != nullptr;
}

bool PopupMenuModel::SetItemText(int id, std::string text, std::string picture) {
  MenuItem* item = FindCommand(id);
  if (!item) return false;
  // Both are replaced, so an empty picture removes the old one.
  item->text = std::move(text);
  item->picture = std::move(picture);
  return true;
}

// "&Open\tCtrl+O" gives label "Open", keyIndex 0, key 'o' and accelerator "Ctrl+O".
MenuItemLabel SplitMenuText(const std::string& text) {
  MenuItemLabel out;
  const size_t tab = text.find('\t');
  const std::string main = text.substr(0, tab);
  if (tab != std::string::npos) out.accelerator = text.substr(tab + 1);
  for (size_t i = 0; i < main.size(); ++i) {
    // An "&" at the very end marks nothing and is kept as a plain character.
    if (main[i] == '&' && i + 1 < main.size()) {
      ++i;
      if (main[i] == '&') {
        out.label += '&';
        continue;
      }
      // Only the first marked ASCII character becomes the key; later marks are dropped from the
      // label without effect.
      if (out.key == 0 && static_cast<unsigned char>(main[i]) < 0x80) {
        out.keyIndex = out.label.size();
        out.key = static_cast<char>(std::tolower(static_cast<unsigned char>(main[i])));
      }
    }
    // A double-byte character goes whole: its trail byte may look like "&" or a letter.
    const bool doubleByte = static_cast<unsigned char>(main[i]) >= 0x81 && i + 1 < main.size();
    out.label += main.substr(i, doubleByte ? 2 : 1);
    if (doubleByte) ++i;
  }
  return out;
}
