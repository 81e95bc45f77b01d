#pragma once
// CRightView: the large pane at the right of the main window, above the download view. It shows
// either the home page in an embedded browser or the tab strip, and it is the one entry point
// through which the rest of the program opens things: typed addresses, "vorn://" peer links, web
// pages, text pages, keyword searches and the service status. A thin button along its left edge
// shows or hides the left pane, one centred on its bottom edge the download list; pressing at
// its right edge resizes the main window.
// The page operations the other panes call are virtual so that view tests can watch them.

#include <memory>
#include <string>
#include <vector>

#include "search/api/search_exports.h"
#include "ui/core/reply_records.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/views/skin_view.h"

class CColorButton;
class CHtmlCtrl;
class CVornTab;

class CRightView : public SkinView {
 public:
  static constexpr int kShowLeftButtonId = 2004;
  static constexpr int kShowDownloadButtonId = 2005;

  CRightView(wxWindow* parent, ViewContext& context);
  ~CRightView() override;

  // The navigation rule for typed and linked addresses: a peer's folder ("12345",
  // "vorn://12345/music"), an FTP address handed to the desktop's opener, or a web page; a
  // refusal is a message box.
  void OpenAddress(const std::string& address);
  // The address row's go command: offers the download dialog for FTP and HTTP file addresses,
  // otherwise OpenAddress.
  virtual void GoToAddress(const std::string& address);
  // Opens the address as a web page tab and hides the download pane.
  virtual void OpenWebPage(const std::string& address);
  // Opens a text page titled title holding body and shows the download pane.
  virtual void ShowTextPage(const std::string& title, const std::string& body);
  // Opens a search-results page for the query.
  virtual void ShowSearchPage(SearchQuery query);
  // A keyword search from the other panes: refused when the keyword is sensitive or shorter
  // than two bytes; otherwise recorded in the history and opened as a search-results page.
  void StartSearch(const std::string& keyword);
  // The page shown goes back, forward, or is loaded again.
  virtual void GoBack();
  virtual void GoForward();
  virtual void RefreshPage();
  // The tab strip, for callers that look pages up or rename tabs.
  CVornTab* GetTabs() const { return tabs_; }
  // Opens (or shows) the service status page and asks the service for both upload states.
  virtual void ShowServiceStatus();
  // A fresh list of the uploads (kind 0) or of the upload queue (kind 1) for the status page.
  // Takes a title and does nothing with it.
  void ShowPageTitle(const std::string& title);
  // true: the home page instead of the strip, its address in the address row, and the download
  // pane hidden; false: the strip
  // (only once the home browser exists).
  void SetHomeMode(bool home);
  bool IsHomeMode() const { return homeMode_; }
  // Loads the pictures of the current skin again and hands the strip the skin's colours.
  void ReloadSkin() override;

  // The home page's browser (the strip's pages have their own).
  CHtmlCtrl* GetHomeBrowser() const { return homeBrowser_; }

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  void OnSize(wxSizeEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnShowLeft(wxCommandEvent& event);
  void OnShowDownload(wxCommandEvent& event);
  void LayOut();
  void ApplyMode();
  void SetButtonPictures();
  // Hands an FTP folder address to the desktop's opener.
  void OpenWithShell(const std::string& address);

  CVornTab* tabs_ = nullptr;
  CHtmlCtrl* homeBrowser_ = nullptr;
  CColorButton* showLeft_ = nullptr;
  CColorButton* showDownload_ = nullptr;
  CSkinBitmap showLeftIn_, showLeftOut_, showDownloadIn_, showDownloadOut_, right_;
  bool homeLoaded_ = false;
  bool homeMode_ = true;
};
