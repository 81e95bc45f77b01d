#pragma once
// CVornView: the top pane of the main window (108 rows). It draws the window's frame and title
// strip with the status line, carries the caption buttons and the skin button, moves the
// border-less main window by its title strip and resizes it from its edges, and holds the
// advertisement strip (a browser that opens the web root's "vorn_flash.html" at the first paint),
// the file search row (keyword, category, file type, search and advanced search), the address row
// and the button bar. A search opens a results page in the right view (when pop-ups are forbidden) or a
// web search in the user's browser (in a page of the right view where the desktop's opener cannot
// open it); an address goes to the right view. The decisions are in
// ui/views/core (top_pane_search.h, top_pane_rules.h).

#include <string>

#include <wx/bitmap.h>

#include "search/api/search_exports.h"
#include "ui/views/core/top_pane_rules.h"
#include "ui/skin/skin_background.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/views/skin_view.h"

class CCaptionButtons;
class CCheckSkinButton;
class CColorButton;
class CFlashHtmlCtrl;
class CMenuBarDlg;
class CVornComboBox;

// The ids of the pane's controls.
enum VornViewId : int {
  kAdvancedSearchId = 2001,
  kSearchId = 2002,
  kGoId = 2003,
  kKeywordBoxId = 1507,
  kCategoryBoxId = 1508,
  kTypeBoxId = 1509,
  kAddressBoxId = 1510,
  kSkinButtonId = 1511,
};

class CVornView : public SkinView, public SkinBackgroundPainter {
 public:
  CVornView(wxWindow* parent, ViewContext& context);

  // The status line in the title strip (GBK); repaints its line only when the text changed.
  void SetStatusText(const std::string& text);
  const std::string& GetStatusText() const { return status_; }
  // Puts the text (GBK) into the address box.
  void SetAddressText(const std::string& text);
  // The advertisement strip opens the address (a broadcast's new advertisement).
  void ShowAdvertPage(const std::string& address);
  // Pictures, colours, boxes, buttons and the button bar's menus again from the current skin.
  void ReloadSkin() override;

  // The search, advanced search, address and skin commands.
  void OnSearch();
  void OnAdvancedSearch();
  void OnGoAddress();
  void OnNextSkin();

  CMenuBarDlg* GetMenuBar() const { return menuBar_; }
  CFlashHtmlCtrl* GetAdvertBrowser() const { return advert_; }
  CVornComboBox* GetKeywordBox() const { return keyword_; }
  CVornComboBox* GetCategoryBox() const { return category_; }
  CVornComboBox* GetTypeBox() const { return type_; }
  CVornComboBox* GetAddressBox() const { return address_; }
  // Whether the address box (or its text field) has the keyboard.
  bool AddressHasFocus() const;
  CColorButton* GetSearchButton() const { return search_; }
  CColorButton* GetGoButton() const { return go_; }
  CColorButton* GetSkinButton() const { return skinButton_; }
  const TopPaneLayout& Layout() const { return layout_; }

  void PaintChildBackground(wxDC& dc, const wxRect& area) override;

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  void CreateChildren();
  void DressButtons();
  void LayOut();
  void OnCategoryChange();
  // Steps 1 to 3 of a search: the keyword, or false after its refusal was shown.
  bool AcceptedKeyword(std::string& keyword);
  // The query of the boxes: keyword, type text and category.
  SearchQuery QueryOfBoxes(const std::string& keyword) const;
  // The keyword at the top of the keyword box's list, and in the search history.
  void RememberKeyword(const std::string& keyword);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnCharHook(wxKeyEvent& event);
  PixelRect MainWindowRect() const;

  CSkinBitmap back_, topLeft_, titleText_, topMid_, topRight_, left_, right_;
  CSkinBitmap searchOut_, searchIn_, gotoOut_, gotoIn_, clothesOut_, clothesIn_;

  CMenuBarDlg* menuBar_ = nullptr;
  CCaptionButtons* captionButtons_ = nullptr;
  CFlashHtmlCtrl* advert_ = nullptr;
  bool advertShown_ = false;  // the first paint has sent the strip to its page
  CVornComboBox* keyword_ = nullptr;
  CVornComboBox* category_ = nullptr;
  CVornComboBox* type_ = nullptr;
  CVornComboBox* address_ = nullptr;
  CColorButton* search_ = nullptr;
  CCheckSkinButton* advanced_ = nullptr;
  CColorButton* go_ = nullptr;
  CColorButton* skinButton_ = nullptr;
  TopPaneLayout layout_;

  std::string status_;
  std::string keywordUndo_;
  std::string addressUndo_;
  int skinIndex_ = kFirstSkinIndex;
};
