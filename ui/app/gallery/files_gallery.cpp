/*
 * Makes the share page, the history page and the file dialogs, each over sample data. The share
 * page reads real files, which are first written to a folder in the system's temporary directory,
 * while the history page reads a source that lives only in memory. All makers use the program's
 * dialog context and put their settings into it before they construct the window that shows them.
 * The two pages sit in borderless frames, and their trees are opened once the page exists.
 */
#include "ui/app/gallery/files_gallery.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/frame.h>

#include "common/gbk_text.h"
#include "ui/app/app_services.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/files/history_page.h"
#include "ui/files/make_seed_dlg.h"
#include "ui/files/share_dialogs.h"
#include "ui/files/share_page.h"
#include "ui/app/program_windows.h"

namespace {

// The files pages are handed the context the program's dialogs are built over.
ViewContext& Context(const GalleryContext& c) { return c.windows.DialogContext(); }

// A stand-in share: a root with folders and files of several kinds, and one virtual share.
std::string StandInShares() {
  // The folder has a fixed name and is used again on the next run. Existing folders are accepted
  // and the files are rewritten, so repeated runs end with the same entries.
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "vorn-gallery-share";
  for (const char* folder : {"共享/电影", "共享/音乐", "共享/软件", "课件"})
    std::filesystem::create_directories(base / std::filesystem::u8path(folder));
  // The folders must exist by now, as opening a stream does not create them. Each file holds a
  // single byte; only its name and kind matter here.
  for (const char* file : {"共享/readme.txt", "共享/照片.jpg", "共享/setup.zip", "课件/第一课.pdf"})
    std::ofstream(base / std::filesystem::u8path(file)) << "x";
  return base.string();
}

wxFrame* PageFrame(const wxSize& size) {
  return new wxFrame(nullptr, wxID_ANY, "vorn-gallery", wxPoint(40, 40), size, wxBORDER_NONE);
}

class StandInHistory : public HistorySource {
 public:
  // Fills the list anew on each call, so a second read does not double the rows. Other kinds than
  // downloads succeed with an empty list, and because Delete and Clear do nothing, the rows always
  // come back.
  bool Read(HistoryKind kind, bool, std::vector<HistoryEntry>& out) override {
    const auto now = static_cast<int32_t>(std::time(nullptr));
    out.clear();
    if (kind != HistoryKind::kDownloads) return true;
    // The ages run from ten minutes over an hour, three days and ten days to forty days (3,456,000
    // seconds), so the rows spread over old and new dates.
    out = {{0, now - 600, GBK("/home/vorn/下载/毕业照.jpg"), true},
           {1, now - 3600, GBK("/home/vorn/下载/讲座录音.mp3"), true},
           {2, now - 3 * 86400, GBK("/home/vorn/下载/课程表.xls"), true},
           {3, now - 10 * 86400, GBK("/home/vorn/下载/旅行"), true},
           {4, now - 40 * 86400, GBK("/home/vorn/下载/setup.zip"), true}};
    return true;
  }
  void Delete(HistoryKind, int32_t) override {}
  void Clear(int) override {}
};

}  // namespace

wxTopLevelWindow* MakeSharePageWindow(const GalleryContext& c) {
  ViewContext& context = Context(c);
  const std::string base = StandInShares();
  // Root and shares are set before the page is constructed over this context.
  context.app.config.pubRoot = base + GBK("/共享");
  context.app.config.shareMap = {{GBK("课件"), base + GBK("/课件")}};
  wxFrame* frame = PageFrame(wxSize(180, 320));
  auto* page = new CSharePage(frame, context);
  page->SetSize(frame->GetClientSize());
  TreeModel& model = page->GetTree()->Model();
  // The root is opened first, because the next line looks for 音乐, a folder below it.
  model.Expand(page->Tree().RootNode(), TreeNotify::kTell);
  model.Select(model.FindByText(GBK("音乐")));
  return frame;
}

wxTopLevelWindow* MakeAddShareDialog(const GalleryContext& c) { return new CAddShareDlg(nullptr, Context(c)); }

wxTopLevelWindow* MakeChangeShareDialog(const GalleryContext& c) {
  ViewContext& context = Context(c);
  context.app.config.pubRoot = GBK("/home/vorn/我的共享");
  return new CChangeShareDlg(nullptr, context);
}

wxTopLevelWindow* MakeHistoryPageWindow(const GalleryContext& c) {
  // Static, because the page is handed this source and the frame is returned while still using it.
  static StandInHistory history;
  wxFrame* frame = PageFrame(wxSize(180, 320));
  auto* page = new CHistoryPage(frame, Context(c), history);
  page->SetSize(frame->GetClientSize());
  // The downloads must be asked for first: the loop below opens the branches that this puts at the
  // top of the tree.
  page->RunCommand(CHistoryPage::kShowDownloads);
  TreeModel& model = page->GetTree()->Model();
  for (TreeNodeId branch : model.Children(kTreeRoot)) model.Expand(branch, TreeNotify::kQuiet);
  return frame;
}

wxTopLevelWindow* MakeDownloadPropertiesDialog(const GalleryContext& c) {
  ViewContext& context = Context(c);
  context.app.recentSaveFolders = {GBK("/home/vorn/下载"), GBK("/home/vorn/音乐")};
  DownloadPropertiesRequest request;
  request.searchWord = GBK("稻香");
  request.fileName = GBK("周杰伦 - 稻香.mp3");
  request.saveFolder = GBK("/home/vorn/下载/音乐");
  request.sizeText = "4.292M";
  request.dateText = "2009-03-26";
  request.sources = {"vorn://10002/" + GBK("音乐/稻香.mp3"), "vorn://10005/share/" + GBK("稻香.mp3"),
                     "vorn://10017/mp3/" + GBK("周杰伦 - 稻香.mp3"), "vorn://812/" + GBK("稻香.mp3"),
                     "http://music.example.com/mp3/daoxiang.mp3"};
  // Taken from the list, so that the count stays right when a source is added; here it is 5.
  request.mirrorCount = static_cast<int>(request.sources.size());
  request.md5 = "0123456789abcdef0123456789abcdef";
  auto* dialog = new CDownloadPropertiesDlg(nullptr, context, request, false);
  FoundSources found;
  found.found = true;
  found.status = 0;
  found.sources = {"vorn://10023/" + GBK("稻香.mp3"), "vorn://10031/music/" + GBK("稻香.mp3")};
  // The search is marked as begun before its answer is shown, the order in which a real search
  // would run.
  dialog->Model().BeginMd5Search();
  dialog->ShowAnswer(found);
  return dialog;
}

wxTopLevelWindow* MakeMakeSeedDialog(const GalleryContext& c) {
  auto* dialog =
      new CMakeSeedDlg(nullptr, Context(c), GBK("周杰伦 - 稻香.mp3"), "4500000", "0123456789abcdef0123456789abcdef",
                       {"vorn://10002/a.mp3", "vorn://10005/a.mp3", "vorn://10017/a.mp3"}, false);
  // The text breaks off at a comma, like a description still being typed.
  dialog->Description()->SetValue(wxString::FromUTF8("周杰伦的新歌，音质很好，"));
  return dialog;
}
