#include "ui/app/custom_url_opener.h"

#include <wx/filedlg.h>

#include "common/log.h"
#include "ui/core/custom_url.h"
#include "ui/skin/wx_text.h"
#include "ui/views/download_pane.h"

namespace {

// The save dialog of a file known by its MD5, starting in the save folder; "" when cancelled.
std::string AskSavePath(wxWindow* parent, const std::string& folder) {
  wxFileDialog dialog(parent, wxEmptyString, ToWx(folder), wxEmptyString, wxFileSelectorDefaultWildcardStr,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  std::string path;
  if (dialog.ShowModal() != wxID_OK || !FromWx(dialog.GetPath(), path)) return {};
  return path;
}

}  // namespace

void OpenCustomUrlIn(MainFrameHost& frame, VornAppState& state, const std::string& link) {
  const CustomUrlAction action = ParseCustomUrl(link);
  DownloadPane* downloads = frame.GetDownloadView();
  switch (action.kind) {
    case CustomUrlKind::PeerAddress:
      // The right view's pages come with their own window; until then the link is only noted.
      LogDebug("Vorn: peer link %s\n", action.address.c_str());
      frame.ShowDownloadPane(true);
      break;
    case CustomUrlKind::Md5Download:
      state.browseContext = 0;
      LogDebug("Vorn: file link %s %s\n", action.md5.c_str(), action.fileName.c_str());
      break;
    case CustomUrlKind::Md5SaveDialog:
      if (const std::string path = AskSavePath(frame.GetFrameWindow(), state.settings.options.savePath);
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
    case CustomUrlKind::None:
      break;
  }
}
