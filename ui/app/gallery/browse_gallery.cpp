#include "ui/app/gallery/browse_gallery.h"

#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "ui/app/main_frame.h"
#include "ui/app/program_windows.h"
#include "ui/files/dir_list_ctrl.h"
#include "ui/views/browse_page.h"
#include "ui/views/deny_peer_dlg.h"
#include "ui/views/right_view.h"
#include "ui/views/service_status_page.h"
#include "ui/views/vorn_tab.h"

namespace {

using uixml::XmlMakeElement;

// Bob's "music" folder as his service lists it: folders first, then files of several kinds.
std::string StandInListing() {
  struct Entry {
    const char* name;
    const char* extension;
    int type;
    uint32_t size;
    const char* time;
  };
  const Entry entries[] = {
      {"流行", "", 128, 0, "2009-03-02 10:12"},
      {"古典", "", 128, 0, "2009-03-01 21:40"},
      {"稻香.mp3", "mp3", 2, 4 * 1024 * 1024 + 307200, "2009-02-26 08:03"},
      {"夜曲.mp3", "mp3", 2, 3 * 1024 * 1024 + 911000, "2009-02-20 19:55"},
      {"演唱会.avi", "avi", 3, 350 * 1024 * 1024, "2009-01-11 22:30"},
      {"歌词合集.txt", "txt", 5, 18 * 1024, "2008-12-30 12:00"},
      {"封面.jpg", "jpg", 1, 240 * 1024, "2008-12-30 12:01"},
      {"试听合集.zip", "zip", 4, 52 * 1024 * 1024, "2008-11-02 09:17"},
  };
  std::string list;
  for (const Entry& e : entries) {
    list += XmlMakeElement("RI", XmlMakeElement("RU", "10002") + XmlMakeElement("RN", InternGbkLiteral(e.name)) +
                                     XmlMakeElement("RP", "/music/") + XmlMakeElement("RE", e.extension) +
                                     XmlMakeElement("RT", std::to_string(e.type)) +
                                     XmlMakeElement("SL", std::to_string(e.size)) +
                                     XmlMakeElement("M", std::string(32, '7')) + XmlMakeElement("T", e.time));
  }
  return XmlMakeElement("Cmd", "ListDir") + XmlMakeElement("UID", "10002") + XmlMakeElement("Path", "/music") +
         XmlMakeElement("DirList", list) + XmlMakeElement("BadFileNum", "1");
}

// Bob's answer that he is too busy to list the folder now.
std::string StandInBusyAnswer() {
  return XmlMakeElement("Cmd", "ListDir") + XmlMakeElement("UID", "10002") + XmlMakeElement("Path", "/music") +
         XmlMakeElement("DirList", XmlMakeElement("RESULT", "BUSY") + XmlMakeElement("BadFileNum", "0"));
}

// The folder page of bob's "music" folder in the view mode; busy: his answer is that he is busy,
// else his listing.
CMainFrame* BrowseFrame(const GalleryContext& c, int mode, bool busy = false) {
  // The page hands its requests to the bridge library, which no service answers here.
  c.services.Bridge().LoadBridgeLibrary();
  ViewContext& shared = c.windows.DialogContext();
  shared.app.settings.options.dirBrowseType = std::to_string(mode);
  CMainFrame* frame = c.windows.MakeMainFrame();
  frame->ShowLeftPane(true);
  ViewContext& context = frame->Context();
  context.app.settings.options.dirBrowseType = std::to_string(mode);
  context.app.selfStatus.level = 5;
  CRightView* right = frame->GetRightView();
  right->OpenAddress("vorn://10002/music/");
  CBrowsePage* page = right->GetTabs()->GetActivePage();
  if (!page || !page->IsDirListPage()) return frame;
  UserInfoItem bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.ip = "127.0.0.1";
  bob.level = 3;
  context.answers.DeliverUserInfo(page->AnswerId(), {bob});
  if (auto* pane = dynamic_cast<CDirListPane*>(page->GetDirList())) {
    if (busy) {
      context.answers.DeliverDirListBusy(pane->AnswerId(), StandInBusyAnswer());
      return frame;
    }
    context.answers.DeliverDirList(pane->AnswerId(), StandInListing());
    pane->GetList()->Model().Select(3, true);
    pane->GetList()->Model().SetFocusRow(3);
  }
  return frame;
}

UploadItem Upload(UserId uid, const char* ip, const char* file, const char* speed, const char* size) {
  UploadItem item;
  item.uid = uid;
  item.ip = ip;
  item.fileName = InternGbkLiteral(file);
  item.connectTime = "10:02:11";
  item.beginTime = "10:02:13";
  item.speed = speed;
  item.uploaded = size;
  return item;
}

}  // namespace

wxTopLevelWindow* MakeBrowseDetails(const GalleryContext& c) { return BrowseFrame(c, 1); }
wxTopLevelWindow* MakeBrowseLargeIcons(const GalleryContext& c) { return BrowseFrame(c, 0); }
wxTopLevelWindow* MakeBrowseSmallIcons(const GalleryContext& c) { return BrowseFrame(c, 2); }
wxTopLevelWindow* MakeBrowseList(const GalleryContext& c) { return BrowseFrame(c, 3); }
wxTopLevelWindow* MakeBrowseBusy(const GalleryContext& c) { return BrowseFrame(c, 1, true); }

wxTopLevelWindow* MakeUploadList(const GalleryContext& c) {
  CMainFrame* frame = c.windows.MakeMainFrame();
  frame->ShowLeftPane(true);
  CRightView* right = frame->GetRightView();
  right->GetTabs()->ShowServiceStatus();
  CBrowsePage* page = right->GetTabs()->GetActivePage();
  if (!page || !page->IsListPage()) return frame;
  if (auto* status = dynamic_cast<CServiceStatusPage*>(page->GetUploadList())) {
    UploadRows& rows = status->GetList()->Rows();
    rows.Update({Upload(UserId{10001}, "127.0.0.1", "稻香.mp3", "38.25K/S", "1.20M"),
                 Upload(UserId{10007}, "10.0.3.8", "演唱会.avi", "112.00K/S", "96.50M")},
                UploadRows::kServing);
    rows.Update({Upload(UserId{10011}, "10.0.5.21", "试听合集.zip", "0K/S", ""),
                 Upload(UserId{10023}, "10.1.0.4", "夜曲.mp3", "0K/S", "")},
                UploadRows::kQueued);
    status->GetList()->Model().Select(0, true);
  }
  return frame;
}

wxTopLevelWindow* MakeDenyPeerDialog(const GalleryContext& c) {
  return new CDenyPeerDlg(nullptr, c.windows.DialogContext(), {UserId{10001}});
}
