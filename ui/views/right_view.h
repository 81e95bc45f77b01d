#pragma once
// CRightView: the right pane of the main window, above the download view. For now it draws the
// skin's page background with the frame's right edge; its tab strip and pages come later. The
// page operations the other views call are declared here and do nothing yet; they are virtual
// so that view tests can watch them.

#include <string>

#include "search/api/search_exports.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/views/skin_view.h"

class CRightView : public SkinView {
 public:
  CRightView(wxWindow* parent, ViewContext& context);

  // What the address box's go command opens.
  virtual void GoToAddress(const std::string& address);
  // A web page (or a page of the program folder).
  virtual void OpenWebPage(const std::string& address);
  // A text page titled title, holding text.
  virtual void ShowTextPage(const std::string& title, const std::string& text);
  // A search-results page for the query.
  virtual void ShowSearchPage(SearchQuery query);
  // The service (upload) status page.
  virtual void ShowServiceStatus();
  // Back, forward and refresh in the active page (RefreshPage: the window's own Refresh repaints).
  virtual void GoBack();
  virtual void GoForward();
  virtual void RefreshPage();

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  CSkinBitmap right_;
};
