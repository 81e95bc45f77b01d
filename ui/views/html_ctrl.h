#pragma once
// CHtmlCtrl: the embedded browser every web page of the program is shown in (the right view's
// home page, the web-page tabs, message boxes and pop-ups), a child control over the toolkit's
// web view, which it makes from the event loop (pages asked for before wait for it). Besides browsing it catches
// links to downloadable files (the download dialog opens in their place) and "vorn://" links (handed to the program),
// falls back once in its life to a local page when a page cannot be reached, and names the tab that holds it after
// every page change (by the page's title, or the address).

#include <string>

#include <wx/window.h>

#include "ui/skin/notify_popup_wnd.h"
#include "ui/views/view_context.h"

class wxWebView;
class wxWebViewEvent;

class CHtmlCtrl : public wxWindow {
 public:
  // A visible child of parent in rect.
  CHtmlCtrl(wxWindow* parent, const wxRect& rect, ViewContext& context);
  ~CHtmlCtrl() override;

  // False when the toolkit offers no web view here; the control then stays empty.
  bool HasBrowser() const;
  // The web view, made now if the event loop has not made it yet; null without one.
  wxWebView* GetWebView();

  // Opens an address (GBK): a web address, a local file path, or a host name without scheme.
  void Navigate(const std::string& address);
  // Shows a page the program wrote (UTF-8 HTML with its charset meta).
  void ShowHtml(const std::string& utf8Html);
  // The address shown now (GBK); "" before the first page.
  std::string GetLocationURL() const;
  void GoBack();
  void GoForward();
  void Reload();

  // Gives the pages the current skin's colours as CSS variables (page_colors.h): every page from
  // the start of its load, and the page shown now by loading it again. Called at creation and
  // after a skin change.
  void ApplySkinColors();

  // How many times the local fallback page was loaded (0 or 1).
  int GetFallbackCount() const { return fallbacks_; }
  // A failed load is about to be followed by the local page.
  bool IsFallingBack() const { return fallbackDue_; }

 protected:
  // The local page shown once when a page cannot be reached, relative to the program folder.
  virtual std::string FallbackPage() const;

 private:
  // Makes the web view (once) and loads what was asked for meanwhile.
  void MakeView();
  void OnNavigating(wxWebViewEvent& event);
  void OnError(wxWebViewEvent& event);
  void OnPageChanged(wxWebViewEvent& event);
  void OnSize(wxSizeEvent& event);
  // Renames the tab that holds this control after the location (only inside the tab strip).
  void NameTab();
  // Loads the local fallback page once the failed load is over.
  void FallBackWhenIdle();

  ViewContext& context_;
  wxWebView* view_ = nullptr;
  std::string pending_;       // the address of the load under way, as the browser reports it
  bool waitingHtml_ = false;  // html_ waits for the view
  std::string html_;
  int fallbacks_ = 0;
  bool fallbackDue_ = false;  // a failed load waits for the local page
  std::string unreached_;     // the address the fallback page was loaded in place of
};

// The program's browser as the panel of a web-page pop-up (the log-in notice, a broadcast page):
// a CHtmlCtrl over context, filling the panel's room, that opens the address.
PagePanelMaker BrowserPagePanel(ViewContext& context);
