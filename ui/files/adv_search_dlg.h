#pragma once
// CAdvSearchDlg: " OrvikVorn高级搜索 ", the dialog the search row opens before an advanced search:
// a range of file sizes from two fixed lists and the check box "搜索不弹窗口" (the FORBIDPOPUPWND
// setting). Its three keyword fields are shown but disabled. OK ("搜索") checks that the lower
// bound is not above the upper one; a refusal keeps the dialog open. The setting is written
// only when OK is accepted; after wxID_OK the caller reads the two bounds in bytes.

#include <cstdint>
#include <string>

#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/views/view_context.h"

class CAdvSearchDlg : public CSkinDialog {
 public:
  CAdvSearchDlg(wxWindow* parent, ViewContext& context);

  // The bounds in bytes (unsigned: "2G" is 2,147,483,648) after OK.
  uint32_t LowerBound() const { return lower_; }
  uint32_t UpperBound() const { return upper_; }
  bool NoWindow() const { return noWindow_; }

  CVornComboBox* LowerList() const { return lowerList_; }
  CVornComboBox* UpperList() const { return upperList_; }
  CCheckSkinButton* NoWindowBox() const { return noWindowBox_; }
  CSkinEdit* KeywordField(int index) const { return keywords_[index]; }
  CColorButton* SearchButton() const { return search_; }

  // "搜索" as a click on it does.
  void OnSearch();

 private:
  ViewContext& context_;
  CSkinBitmap searchOut_, searchIn_, cancelOut_, cancelIn_;
  CSkinEdit* keywords_[3] = {nullptr, nullptr, nullptr};
  CVornComboBox* lowerList_ = nullptr;
  CVornComboBox* upperList_ = nullptr;
  CCheckSkinButton* noWindowBox_ = nullptr;
  CColorButton* search_ = nullptr;
  CColorButton* cancel_ = nullptr;
  bool noWindow_ = false;
  uint32_t lower_ = 0;
  uint32_t upper_ = 0;
};

// Runs the dialog over parent; true after OK with the bounds (their bits in the query's signed
// fields, as the search reads them back unsigned).
bool RunAdvancedSearchDialog(ViewContext& context, wxWindow* parent, int32_t& minSize, int32_t& maxSize);
