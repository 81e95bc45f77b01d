/*
 * Builds sample windows of the skinned controls, filled with fixed texts, and returns each as a
 * top-level window. Every maker takes its skin from the gallery context and sets captions, values
 * and looks by hand, so that one still picture shows a control in a chosen state. A menu or a
 * drop-down list is opened only after its host window has painted for the first time. The
 * notification pop-up runs on a clock moved by hand, so it gets past its rise without any waiting.
 */
#include "ui/app/gallery/control_gallery.h"

#include <memory>
#include <string>

#include <wx/stattext.h>

#include "common/gbk_text.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/link_rich_edit.h"
#include "ui/skin/link_static.h"
#include "ui/skin/notify_popup_wnd.h"
#include "ui/skin/skin_check_box.h"
#include "ui/skin/skin_combo_box_ex.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/skin_static.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

// The remote settings the message boxes read (no text advertisements: the welcome line).
const RemoteUISettings& StandInSettings() {
  // One object serves every message box and lives until the program ends, so a box may go on
  // referring to it for as long as it is open.
  static const RemoteUISettings settings;
  return settings;
}

// Runs `action` once, after the window's first paint (when it is on the screen).
void AfterFirstPaint(wxWindow* window, std::function<void()> action) {
  // The holder is shared because the handler below is a const lambda, which could not clear a
  // function it held by value.
  auto pending = std::make_shared<std::function<void()>>(std::move(action));
  window->Bind(wxEVT_PAINT, [window, pending](wxPaintEvent& event) {
    // Skip passes the event on, so the window's own painting still takes place.
    event.Skip();
    if (!*pending) return;
    // CallAfter queues a copy of the action for the event loop, so it runs once this paint event
    // has been handled. Emptying the holder afterwards does not touch that copy, and makes later
    // paints stop at the check above.
    window->CallAfter(*pending);
    *pending = nullptr;
  });
}

wxStaticText* Label(wxWindow* parent, const std::string& gbk, int x, int y) {
  auto* label = new wxStaticText(parent, wxID_ANY, ToWx(gbk), wxPoint(x, y));
  label->SetFont(SkinFont(GBK("宋体"), 12));
  return label;
}

// The array must have room for two bitmaps: slot 0 takes the "BtnIn" picture and slot 1 the
// "BtnOut" one. For the name "ok" these are buttons\okBtnIn.bmp and buttons\okBtnOut.bmp.
CColorButton* PictureButton(wxWindow* parent, const SkinContext& skin, const std::string& name, int x, int y,
                            std::shared_ptr<CSkinBitmap[]> keep) {
  auto* button = new CColorButton(parent, wxID_ANY);
  skin.Load(keep[0], "buttons\\" + name + "BtnIn.bmp");
  skin.Load(keep[1], "buttons\\" + name + "BtnOut.bmp");
  button->SetBitmaps(keep[0], 0, keep[1], 0);
  button->SetButtonCursor(wxCURSOR_HAND);
  // The button is as large as its second picture, so the pictures must be loaded before this.
  button->SetSize(x, y, keep[1].GetSize().x, keep[1].GetSize().y);
  return button;
}

// The number "set" picks the buttons: the makers below pass 0 for OK, 1 for OK and Cancel, and 2
// for Yes and No.
CSkinMsgBoxDlg* MessageBox(const GalleryContext& c, const char* caption, const char* text, int set) {
  auto* box = new CSkinMsgBoxDlg(nullptr, c.skin, StandInSettings());
  box->SetCaption(InternGbkLiteral(caption));
  box->SetText(InternGbkLiteral(text));
  box->SetType(set);
  return box;
}

}  // namespace

wxTopLevelWindow* MakeSkinDialog(const GalleryContext& c) {
  auto* dialog = new CSkinDialog(nullptr, c.skin, wxSize(420, 290));
  dialog->SetCaption(GBK("系统设置"));
  dialog->SetCaptionStyle(true, true);
  dialog->Move(120, 100);
  Label(dialog, GBK("下载文件保存到："), 24, 52);
  auto* folder =
      new CSkinEdit(dialog, wxID_ANY, c.skin, ToWx(GBK("/home/vorn/下载")), wxPoint(24, 72), wxSize(280, 22));
  (void)folder;
  Label(dialog, GBK("同时下载的任务数："), 24, 108);
  auto* tasks = new CVornComboBox(dialog, wxID_ANY, c.skin, wxPoint(24, 128), wxSize(120, 22), wxCB_READONLY);
  for (const char* n : {"1", "2", "3", "5", "10"}) tasks->Append(n);
  // Counted from zero, so this picks "3".
  tasks->SetSelection(2);
  // Each check box as wide as its caption, as the program's dialogs make them: a caption is
  // centred in its box, so boxes of one width would start shorter captions further right.
  AddCheckBox(dialog, c.skin, GBK("关闭声音提示"), wxPoint(24, 166))->SetCheck(1);
  AddCheckBox(dialog, c.skin, GBK("开机时自动启动"), wxPoint(24, 192));
  // Slots 0 and 1 are for the OK button, 2 and 3 for Cancel.
  auto pictures = std::shared_ptr<CSkinBitmap[]>(new CSkinBitmap[4]);
  // With 64 pixels allowed for each button, OK starts at 420 - 128 - 40 = 252 and Cancel at 420 -
  // 64 - 30 = 326. That leaves 10 pixels between them and 30 to the dialog's right edge.
  PictureButton(dialog, c.skin, "ok", 420 - 2 * 64 - 40, 290 - 24 - 22, pictures);
  // This pointer starts at slot 2, so PictureButton's slots 0 and 1 are the array's 2 and 3. It
  // shares ownership of the whole array, which is therefore freed once and from its true start.
  PictureButton(dialog, c.skin, "cancel", 420 - 64 - 30, 290 - 24 - 22,
                std::shared_ptr<CSkinBitmap[]>(pictures, pictures.get() + 2));
  return dialog;
}

wxTopLevelWindow* MakeMessageBoxOk(const GalleryContext& c) {
  return MessageBox(c, "提示", "共享目录设置成功，新的文件将在几分钟后出现在您的共享列表中。", 0);
}

wxTopLevelWindow* MakeMessageBoxOkCancel(const GalleryContext& c) {
  return MessageBox(c, "确认", "您确定要删除选中的下载任务吗？已下载的部分将被一起删除。", 1);
}

wxTopLevelWindow* MakeMessageBoxYesNo(const GalleryContext& c) {
  return MessageBox(c, "退出", "Vorn服务仍在为其他用户提供文件。关闭界面时也停止服务吗？", 2);
}

// The start-up question when no share folder is set: the box grows to show every line.
wxTopLevelWindow* MakeMessageBoxLong(const GalleryContext& c) {
  // The last line of the text explains the answers 是 and 否, so the button set must be 2, as in
  // MakeMessageBoxYesNo.
  return MessageBox(c, "提示",
                    "请您指定一个文件目录，例如您平时存放下载文件的目录，里面共享文件越多越好\n\n"
                    "不指定共享目录也可以继续运行，只是不共享任何文件。\n"
                    "选“是”不共享文件继续运行，选“否”退出Vorn。",
                    2);
}

wxTopLevelWindow* MakeNotifyPopup(const GalleryContext& c) {
  // A clock the gallery moves: the pop-up is shown where it stands once it has risen.
  auto now = std::make_shared<int64_t>(0);
  // The lambda holds the clock through a shared pointer, so the time can still be read after this
  // function has returned.
  NotifyPopupEnv env{c.skin, c.settings.options, nullptr, [now] { return *now; }, nullptr, nullptr};
  // The advert is one string: its text stands between dollar signs and its address between hash
  // signs.
  auto* popup = CNotifyPopupWnd::WithAdvert(
      env, "$" + GBK("今日推荐：新版Vorn发布，下载更快、搜索更准，欢迎升级体验！") + "$#http://127.0.0.1/news.html#");
  popup->SetPopupTitle(GBK("OrvikVorn广播消息"));
  // The clock stays at 0 during Start and jumps only before Pump. Between the two calls the pop-up
  // thus sees the first rise and four further steps go by at once.
  popup->Start();
  *now = PopupSlide::kFirstRiseMs + 4 * PopupSlide::kStepMs;
  popup->Pump();
  return popup;
}

wxTopLevelWindow* MakePopupMenu(const GalleryContext& c) {
  auto* host = new CSkinDialog(nullptr, c.skin, wxSize(440, 330));
  host->SetCaption(GBK("菜单"));
  host->Move(120, 100);
  auto pictures = std::shared_ptr<CSkinBitmap[]>(new CSkinBitmap[2]);
  CColorButton* button = PictureButton(host, c.skin, "browse", 24, 44, pictures);
  // The submenu is completed first, because it is moved into the main menu below. A check mark set
  // on this model after the move would not reach the menu.
  PopupMenuModel skins;
  skins.AddCommand(301, GBK("海洋(&S)"), "menu\\seaSkin.bmp")
      .AddCommand(302, GBK("橄榄(&O)"), "menu\\oliveSkin.bmp")
      .AddCommand(303, GBK("粉红(&P)"), "menu\\pinkSkin.bmp");
  skins.SetChecked(301, true);
  PopupMenuModel menu;
  menu.AddCommand(101, GBK("登录(&L)"), "menu\\login.bmp")
      .AddCommand(102, GBK("注册新用户(&R)"), "menu\\register.bmp")
      .AddSeparator()
      .AddSubmenu(GBK("更换皮肤(&K)"), std::move(skins), "menu\\particularSetting.bmp")
      .AddCommand(103, GBK("系统设置(&T)\tCtrl+T"), "menu\\sysSetting.bmp")
      .AddCommand(104, GBK("重启服务(&E)"), "menu\\rstsvr.bmp")
      .AddCommand(105, GBK("显示状态栏"))
      .AddSeparator()
      .AddCommand(106, GBK("关于Vorn(&A)"), "menu\\about.bmp")
      .AddCommand(107, GBK("退出(&X)"), "menu\\close.bmp");
  menu.SetEnabled(104, false);
  menu.SetChecked(105, true);
  // The model is moved here too, so entries 104 and 105 must have their state before this line.
  button->SetPopupMenu(c.skin, std::move(menu), host);
  AfterFirstPaint(host, [button] {
    // Click opens the menu as a user's click would. If no menu is open afterwards, there is
    // nothing to hover over.
    button->Click();
    if (SkinPopupMenu* open = button->OpenMenu()) {
      // Separators count as entries: 0 is log in, 1 register, 2 the separator and 3 the skin
      // submenu. The next call points at entry 1 of that submenu, the olive skin, so it has to
      // come second.
      open->HoverItem(0, 3);
      open->HoverItem(1, 1);
    }
  });
  return host;
}

wxTopLevelWindow* MakeButtonLooks(const GalleryContext& c) {
  auto* host = new CSkinDialog(nullptr, c.skin, wxSize(480, 170));
  host->SetCaption(GBK("按钮"));
  host->Move(120, 100);
  const char* looks[] = {"正常", "悬停", "按下", "禁用"};
  for (int i = 0; i < 4; ++i) {
    // Each button gets a pair of pictures of its own; the buttons start 84 pixels apart, at x 24,
    // 108, 192 and 276.
    auto pictures = std::shared_ptr<CSkinBitmap[]>(new CSkinBitmap[2]);
    CColorButton* button = PictureButton(host, c.skin, "login", 24 + i * 84, 60, pictures);
    // The first flag stands for the mouse being over the button and the second for it being held
    // down. Button 0 keeps its normal look, and button 3 is really disabled instead of being given
    // a preview look.
    if (i == 1) button->SetPreviewLook(true, false);
    if (i == 2) button->SetPreviewLook(true, true);
    if (i == 3) button->Enable(false);
    Label(host, InternGbkLiteral(looks[i]), 24 + i * 84 + 20, 92);
  }
  // Check boxes as wide as their captions, as the program's dialogs make them, so the captions
  // (centred in their boxes) start in line.
  AddCheckBox(host, c.skin, GBK("选中"), wxPoint(360, 62))->SetCheck(1);
  auto* unchecked = new CSkinCheckBox(host, wxID_ANY, c.skin, ToWx(GBK("未选中")), wxPoint(360, 88), wxSize(80, 20));
  // CheckBoxWidth takes the finished box, so the box is made with a provisional width of 80 and
  // fitted here.
  unchecked->SetSize(CheckBoxWidth(*unchecked, c.skin, GBK("未选中")), 20);
  auto* advanced = new CCheckSkinButton(host, wxID_ANY, c.skin, wxString(), wxPoint(24, 122), wxSize(50, 20));
  advanced->ApplyAdvancedLook(c.skin);
  // Comes after the look has been applied, since it replaces the provisional 50 x 20 with the size
  // of the bitmap.
  advanced->SizeToBitmap();
  return host;
}

wxTopLevelWindow* MakeComboOpen(const GalleryContext& c) {
  auto* host = new CSkinDialog(nullptr, c.skin, wxSize(420, 330));
  host->SetCaption(GBK("下拉框与输入框"));
  host->Move(120, 100);
  Label(host, GBK("搜索历史："), 24, 50);
  auto* combo = new CVornComboBox(host, wxID_ANY, c.skin, wxPoint(24, 70), wxSize(220, 22));
  for (const char* word : {"周杰伦 七里香", "Ubuntu 镜像", "高清 纪录片", "英语听力 mp3", "C++ 编程思想", "围棋 棋谱",
                           "相声 全集", "Linux 内核", "地图 离线包"}) {
    combo->Append(ToWx(InternGbkLiteral(word)));
  }
  combo->SetValue(ToWx(GBK("周杰伦 七里香")));
  Label(host, GBK("用户名："), 260, 50);
  new CSkinEdit(host, wxID_ANY, c.skin, ToWx(GBK("vorn用户")), wxPoint(260, 70), wxSize(130, 22));
  Label(host, GBK("密码："), 260, 104);
  new CSkinEdit(host, wxID_ANY, c.skin, "secret", wxPoint(260, 124), wxSize(130, 22), wxTE_PASSWORD);
  auto* disabled = new CSkinEdit(host, wxID_ANY, c.skin, wxString(), wxPoint(260, 158), wxSize(130, 22));
  disabled->Enable(false);
  auto* plain = new CSkinComboBoxEx(host, wxID_ANY, c.skin, wxPoint(260, 200), wxSize(130, 22), wxCB_READONLY);
  plain->Append(ToWx(GBK("全部文件")));
  plain->SetSelection(0);
  // The list is opened late because it belongs beside a combo box that is already on the screen.
  AfterFirstPaint(host, [combo] { combo->Popup(); });
  return host;
}

wxTopLevelWindow* MakeLinkLabels(const GalleryContext& c) {
  auto* host = new CSkinDialog(nullptr, c.skin, wxSize(420, 262));
  host->SetCaption(GBK("链接"));
  host->Move(120, 100);
  auto* welcome = new CLinkStatic(host, wxID_ANY, GBK("欢迎使用Orvikvorn"), wxPoint(24, 52), wxSize(360, 18));
  welcome->SetFont(SkinFont(GBK("宋体"), 12, wxFONTWEIGHT_NORMAL, true));
  auto* news = new CLinkStatic(host, wxID_ANY, GBK("今日推荐：新版Vorn发布，下载更快、搜索更准，欢迎升级体验！"),
                               wxPoint(24, 76), wxSize(200, 62));
  news->SetFont(SkinFont("Arial", 15));
  auto* chat = new CLinkRichEdit(host, wxID_ANY, wxPoint(24, 146), wxSize(370, 58), wxTE_READONLY);
  // Each link is written as a shown text between dollar signs and a number between hash signs. The
  // three links here carry 1, 2 and 3.
  chat->SetLinkText(GBK("好友 alice 请求添加您为好友：<%$同意$#1#%> 或 <%$拒绝$#2#%>，也可以 <%$查看资料$#3#%>。"));
  auto* spare = new CSkinStatic(host, wxID_ANY, GBK("备用标签"), wxPoint(24, 216), wxSize(160, 24));
  // Border, fill, text and underline all take their colours from the skin's table, so the label
  // changes with the skin.
  spare->SetBox(true, c.skin.Colors()[kComboBoxBorderColor]);
  spare->SetBoxFill(c.skin.Colors()[kComboBkColor]);
  spare->SetTextColor(c.skin.Colors()[kTextColor]);
  spare->SetUnderline(true, c.skin.Colors()[kTextColor]);
  return host;
}
