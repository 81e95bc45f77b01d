/*
 * Turns a parsed link into work for the windows of the view context. A peer address goes to the
 * panes and an Md5Download to the page dialogs, while the other downloads go straight to the
 * download pane, with a path just asked for or the save path held in the application state. A link
 * of kind None has no effect.
 */
#include "ui/app/custom_url_opener.h"

#include <wx/filedlg.h>

#include "common/log.h"
#include "ui/core/custom_url.h"
#include "ui/skin/wx_text.h"
#include "ui/views/download_pane.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/pane_links.h"

namespace {

// The save dialog of a file known by its MD5, starting in the save folder; "" when cancelled.
std::string AskSavePath(wxWindow* parent, const std::string& folder) {
  wxFileDialog dialog(parent, wxEmptyString, ToWx(folder), wxEmptyString, wxFileSelectorDefaultWildcardStr,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  std::string path;
  // A chosen path that FromWx cannot convert comes back empty too, so the caller treats it like a
  // cancelled dialog.
  if (dialog.ShowModal() != wxID_OK || !FromWx(dialog.GetPath(), path)) return {};
  return path;
}

}  // namespace

void OpenCustomUrlIn(ViewContext& context, const std::string& link) {
  const CustomUrlAction action = ParseCustomUrl(link);
  VornAppState& state = context.app;
  // May be null; the cases that use it check first, and such a link then starts no download.
  DownloadPane* downloads = context.panes.Downloads();
  switch (action.kind) {
    case CustomUrlKind::PeerAddress:
      LogDebug("Vorn: peer link %s\n", action.address.c_str());
      // A folder's page shows the download pane; a refused address leaves the page in front as it is.
      context.panes.OpenAddress(action.address);
      break;
    case CustomUrlKind::Md5Download: {
      LogDebug("Vorn: file link %s %s\n", action.md5.c_str(), action.fileName.c_str());
      DownloadPropertiesRequest request;
      request.origin = DownloadOrigin::kLink;
      request.fileName = action.fileName;
      request.md5 = action.md5;
      context.pageDialogs.ShowDownloadProperties(request);
      break;
    }
    case CustomUrlKind::Md5SaveDialog:
      // The dialog runs before either condition is tested; when it is cancelled, no download
      // starts and the setting keeps its old value.
      if (const std::string path = AskSavePath(context.frame.GetFrameWindow(), state.settings.options.savePath);
          !path.empty() && downloads) {
        downloads->DownloadByMd5(action.md5, path);
        state.settings.options.savePath = path;
      }
      break;
    case CustomUrlKind::FtpDownload:
      if (downloads) downloads->DownloadFtpUrl(action.address, state.settings.options.savePath, action.fileName);
      break;
    case CustomUrlKind::HttpDownload:
      if (downloads) downloads->DownloadHttpUrl(action.address, state.settings.options.savePath, action.fileName);
      break;
    case CustomUrlKind::PeerFileDownload:
      LogDebug("Vorn: peer file link %s\n", action.address.c_str());
      if (downloads) downloads->DownloadPeerFile(action.address, state.settings.options.savePath, action.fileName);
      break;
    case CustomUrlKind::None:
      break;
  }
}
