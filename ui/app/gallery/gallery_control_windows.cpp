/*
 * Builds frames that show the larger controls with made-up rows: report and icon lists, file
 * icons, trees, splitter panes, tabs, the left button strip and the caption buttons. Small host
 * windows here do what the program's own views would do around a control, such as painting the
 * background, placing the scroll bars or drawing the tabs. Each maker fills the control's model,
 * chooses a selection and gives sizes from the frame's client area. The frame itself owns the icon
 * lists and other state that its controls are lent.
 */
#include "ui/app/gallery/gallery_control_windows.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "ui/app/app_services.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "ui/core/file_category.h"
#include "ui/core/file_icons.h"
#include "ui/core/list_cell_colors.h"
#include "ui/core/size_time_text.h"
#include "ui/skin/caption_buttons.h"
#include "ui/skin/close_tab_ctrl.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/file_icon_lists.h"
#include "ui/skin/left_button_bar.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_splitter_wnd.h"
#include "ui/skin/skin_tree_ctrl.h"
#include "ui/skin/styled_list_ctrl.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

// A UTF-8 text of the stand-in data as the program holds it.
std::string Gbk(const std::string& utf8) {
  std::string gbk;
  platform::Utf8ToGbk(utf8, gbk);
  return gbk;
}

// --- stand-in rows

struct Kind {
  const char* type;  // UTF-8
  const char* extension;
};
const Kind kKinds[] = {
    {"音乐", ".mp3"}, {"影片", ".rmvb"}, {"软件", ".exe"},  {"图片", ".jpg"}, {"文档", ".txt"},
    {"压缩", ".rar"}, {"源码", ".cpp"},  {"网页", ".html"}, {"其他", ".dat"},
};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];
const char* const kNames[] = {
    "周杰伦 - 七里香",   "数码宝贝 第05集", "五笔输入法 2009",   "黄山风景",        "毕业论文格式要求",
    "常用工具合集",      "王菲 - 红豆",     "大话西游 国语中字", "迅雷精简版",      "故宫博物院 高清",
    "英语四级真题 2008", "中国地图 全图",   "陈奕迅 - 十年",     "功夫熊猫 DVD",    "暴风影音 3.9",
    "西湖 夜景",         "菜谱大全",        "Linux 入门教程",    "邓丽君 经典老歌", "北京欢迎你 MV",
};

// Names repeat every 20 rows and kinds every 9, and a number tells the repeats apart. Row 47 takes
// name 7 and kind 2, and 47 / 20 + 1 = 3, giving "大话西游 国语中字 (3).exe". The 20 must match the length
// of kNames, and the index must not be negative.
std::string RowName(int i) {
  const Kind& kind = kKinds[i % kKindCount];
  std::string name = kNames[i % 20];
  if (i >= 20) name += " (" + std::to_string(i / 20 + 1) + ")";
  return Gbk(name + kind.extension);
}

// A list host: the list with its bars beside it, in the dialog colour.
class ListHost : public wxWindow {
 public:
  ListHost(wxWindow* parent, const SkinContext& skin)
      : wxWindow(parent, wxID_ANY), back_(ToWxColour(skin.Colors()[kBkColor])) {
    // wxAutoBufferedPaintDC requires this style; the handler below then has to paint the whole
    // background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      dc.SetBackground(wxBrush(back_));
      dc.Clear();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      LayOut();
      event.Skip();
    });
  }
  // As the program's hosts do: the bars, and the skin's list colour.
  void SetList(CSkinListCtrl* list) {
    list_ = list;
    // The colour comes from the list's own skin, the one it was constructed with.
    list_->SetBkColor(list->Skin().Colors()[kListBkColor]);
    // The bars are set up before LayOut, which asks for their width and height.
    list_->InitScrollBars();
    LayOut();
  }

 private:
  void LayOut() {
    // Size events can arrive before SetList has been called.
    if (!list_) return;
    const wxSize size = GetClientSize();
    constexpr int kMargin = 4;
    // The list gets what the margins and bars leave: in a host of 760 x 520 with bars 16 wide, 736
    // x 496. The lower limit of 0 covers a host that is still smaller than its margins.
    list_->SetSize(kMargin, kMargin, std::max(0, size.x - 2 * kMargin - list_->GetVScrollBarWidth()),
                   std::max(0, size.y - 2 * kMargin - list_->GetHScrollBarHeight()));
    // The bars are placed last because they follow the list's new position.
    list_->PositionScrollBars();
  }
  wxColour back_;
  CSkinListCtrl* list_ = nullptr;
};

// What the stand-in windows keep while they live.
class GalleryFrame : public wxFrame {
 public:
  GalleryFrame(const SkinContext& skin, const wxSize& size)
      : wxFrame(nullptr, wxID_ANY, "vorn-gallery", wxPoint(40, 40), size, wxBORDER_NONE) {
    SetBackgroundColour(ToWxColour(skin.Colors()[kBkColor]));
  }
  // Sort state, fit state and button strip live in the frame because the controls take them from
  // outside and the makers' local variables end on return.
  ListSortState sortState;
  WindowFitState fit;
  // Controls receive plain pointers into these lists, so the frame must keep them.
  std::unique_ptr<FileIconLists> icons;
  std::unique_ptr<wxImageList> smallIcons;
  std::unique_ptr<wxImageList> largeIcons;
  std::unique_ptr<wxImageList> faces;
  CLeftButtonBar strip;
};

// The columns and rows of a search result list.
void FillSearchResults(ListModel& model, int rows) {
  const struct {
    const char* title;
    int width;
  } columns[] = {{" 序号 ", 50}, {" 文件名 ", 210}, {"文件信息", 80},   {"手机下载", 80}, {" 种子", 44},
                 {"大小", 70},   {" 类型 ", 50},    {" 发布日期 ", 90}, {" 来源 ", 260}};
  for (const auto& c : columns) model.InsertColumn(model.ColumnCount(), Gbk(c.title), c.width);
  for (int i = 0; i < rows; ++i) {
    const std::string name = RowName(i);
    // The texts go to the row that InsertRow reports, not simply to i.
    const int row = model.InsertRow(i, std::to_string(i + 1), FileIconIndexForName(name));
    model.SetText(row, 1, name);
    model.SetText(row, 2, GBK("|评论/描述|"));
    model.SetText(row, 3, GBK("|手机下载|"));
    // Gives 1 to 23: row 4 has 28 % 23 = 5 and so shows 6.
    model.SetText(row, 4, std::to_string(1 + (i * 7) % 23));
    // The unsigned product wraps round on purpose, scattering the sizes between 40000 and
    // 700039999 bytes while keeping them the same on each run. Row 0 has 40000 and row 1 has
    // 554475761.
    model.SetText(row, 5, FormatFileSize(static_cast<uint32_t>(40000 + (i * 2654435761u) % 700000000u)));
    model.SetText(row, 6, Gbk(kKinds[i % kKindCount].type));
    // Days run from 1 to 28 and begin again. Row 8 needs the leading zero for 09, row 9 gives 10,
    // and row 28 is back at 01.
    model.SetText(row, 7, "2009-03-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1));
    model.SetText(row, 8, "vorn://" + std::to_string(10234 + i * 37) + "/" + GBK("共享") + "/" + name + "|");
  }
}

// --- the tab row's stand-in strip: a page frame under the row, the tabs painted in the look
// of the page strip.

void PaintTabs(CCloseTabCtrl& row, wxDC& dc, const SkinContext& skin) {
  const SkinColorTable& colors = skin.Colors();
  const wxColour back = ToWxColour(colors[kBkColor]);
  const wxColour header = ToWxColour(colors[kTabHeaderColor]);
  const wxColour unselTop = ToWxColour(colors[kTabUnselTopColor]);
  const wxColour unselBottom = ToWxColour(colors[kTabUnselBottomColor]);
  const wxColour unselBorder = ToWxColour(colors[kTabUnselBorderColor]);
  const wxSize size = row.GetClientSize();
  dc.SetBackground(wxBrush(back));
  dc.Clear();
  dc.SetPen(*wxTRANSPARENT_PEN);
  // The page frame's top edge runs along the bottom of the row.
  dc.SetBrush(*wxWHITE_BRUSH);
  // Drawn before the tabs, so that the selected tab can cover it and seem joined to the page
  // below.
  dc.DrawRectangle(0, size.y - 2, size.x, 2);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const wxRect r = row.GetItemRect(i);
    const bool selected = i == row.GetCurSel();
    const int middle = (r.GetTop() + r.GetBottom()) / 2;
    if (selected) {
      // The selected tab stands a little higher, in the header colour under a light top.
      const wxRect shape(r.x, 0, r.width, size.y);
      dc.SetBrush(wxBrush(header));
      dc.DrawRectangle(shape);
      dc.GradientFillLinear(wxRect(shape.x, 1, shape.width, 5), MixColours(*wxWHITE, header, 0.3), header, wxSOUTH);
      dc.SetPen(wxPen(*wxWHITE, 1));
      // The three lines stop short of the upper corners, which leaves them looking cut off.
      // DrawLine does not paint its end point.
      dc.DrawLine(shape.x, size.y, shape.x, 2);
      dc.DrawLine(shape.x + 2, 0, shape.GetRight() - 1, 0);
      dc.DrawLine(shape.GetRight(), 2, shape.GetRight(), size.y);
      // Without this the rectangles of the next tab would get a white outline.
      dc.SetPen(*wxTRANSPARENT_PEN);
    } else {
      dc.SetBrush(wxBrush(unselTop));
      // The upper half is plain and the lower half runs into the bottom colour. A tab at y 0 with
      // height 16 is split at (0 + 15) / 2 = 7.
      dc.DrawRectangle(r.x, r.y, r.width, middle - r.y);
      dc.GradientFillLinear(wxRect(r.x, middle, r.width, r.GetBottom() - middle), unselTop, unselBottom, wxSOUTH);
      // An empty brush, so that the outline does not paint over the gradient.
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.SetPen(wxPen(unselBorder, 1));
      // Two pixels taller than the tab, so that the bottom edge of the outline falls below it.
      dc.DrawRoundedRectangle(r.x, r.y, r.width, r.height + 2, 2);
      dc.SetPen(*wxTRANSPARENT_PEN);
    }
    // The text on the baseline the page strip uses, centred on the tab's height.
    const PixelRect item = PixelRect::FromSize(r.x, r.y, r.width, r.height);
    const PixelRect textRect = TabRow::TextRect(item);
    const wxRect text(textRect.left, textRect.top, textRect.Width(), textRect.Height());
    // The font is set before the title is fitted and measured, as both depend on it.
    dc.SetFont(selected ? row.GetFirstFont() : row.GetSecondFont());
    dc.SetTextForeground(ToWxColour(selected ? row.GetSelectedTextColour() : row.GetUnselectedTextColour()));
    const wxString label = ShownTabTitle(dc, row.GetItemText(i), text.width);
    wxCoord width = 0, height = 0, descent = 0;
    dc.GetTextExtent(label, &width, &height, &descent);
    // DrawText wants the top of the text, so the ascent is taken off the baseline: with a baseline
    // of 13, height 15 and descent 3 the top is 1.
    const int top = TabRow::TextBaseline(item, TabRow::kTextHeight) - (height - descent);
    dc.SetClippingRegion(wxRect(text.x, 0, text.width, size.y));
    dc.DrawText(label, text.x, top);
    // Clipping regions add up in wx, so one left in place would cut off the tabs drawn after it.
    dc.DestroyClippingRegion();
  }
}

// Holds the tab row at the top and paints the page frame beneath it. The row paints nothing by its
// own rules here: the painter set below hands the work to PaintTabs.
class TabStrip : public wxWindow {
 public:
  TabStrip(wxWindow* parent, const SkinContext& skin) : wxWindow(parent, wxID_ANY), skin_(skin) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    tabs_ = new CCloseTabCtrl(this, 101);
    // The fonts the page strip draws its titles in: bold for the selected tab.
    tabs_->SetFonts(SkinFont("Sevenet 7", TabRow::kTextHeight, wxFONTWEIGHT_BOLD),
                    SkinFont("Sevenet 7", TabRow::kTextHeight));
    const SkinColorTable& colors = skin.Colors();
    tabs_->SetDrawInfo(SelectedTabTextColor(colors), colors[kTabUnselTextColor]);
    tabs_->SetPainter([this](CCloseTabCtrl& row, wxDC& dc) { PaintTabs(row, dc, skin_); });
    // The row is as wide as the strip, so the tab widths are worked out anew whenever the strip
    // changes size.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      tabs_->SetSize(0, 0, GetClientSize().x, kRow);
      FitTabs();
      event.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      const SkinColorTable& c = skin_.Colors();
      const wxSize size = GetClientSize();
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(ToWxColour(c[kBkColor])));
      dc.DrawRectangle(0, 0, size.x, size.y);
      // The page frame: white, then the header colour inside it.
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      // The white pen is 2 pixels wide, so the header-coloured rectangle that follows is drawn
      // further in and leaves it visible.
      dc.SetPen(wxPen(*wxWHITE, 2));
      dc.DrawRectangle(1, kRow - 1, size.x - 1, size.y - kRow + 1);
      dc.SetPen(wxPen(ToWxColour(c[kTabHeaderColor]), 1));
      dc.DrawRectangle(2, kRow, size.x - 4, size.y - kRow - 2);
    });
  }
  CCloseTabCtrl* Tabs() { return tabs_; }
  void FitTabs() {
    const int count = tabs_->GetItemCount();
    // Nothing to fit, and the division below would be by zero.
    if (count < 1) return;
    // Tabs share the width but stay at or below 172: three tabs in 600 pixels could have 198 and
    // get 172, while four get 148. The height leaves 2 pixels of the row for the page frame's
    // edge.
    tabs_->SetItemSize(wxSize(std::min(172, (GetClientSize().x - 5) / count), kRow - 2));
  }

 private:
  static constexpr int kRow = 18;
  SkinContext skin_;
  CCloseTabCtrl* tabs_;
};

// --- the left strip's stand-in view: the margin column with the four page buttons, the page
// area beside it.

class LeftView : public wxWindow {
 public:
  // The strip belongs to the frame and is only referred to, so the maker can still set its hover
  // state after the view is built.
  LeftView(wxWindow* parent, const SkinContext& skin, CLeftButtonBar& strip)
      : wxWindow(parent, wxID_ANY), skin_(skin), strip_(strip) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    skin.Load(margin_, "pic\\LeftMargin.bmp");
    // 32 is also the width of the margin picture tiled in the paint handler; change them together.
    strip_.SetPosition(32, 0);
    // Each button takes three pictures, in the order in, out and press, then its tip and the
    // window it belongs to.
    strip_.AddButton(skin, "pic\\titleBtn_1_in_sep.bmp", "pic\\titleBtn_1_out_sep.bmp", "pic\\titleBtn_1_press_sep.bmp",
                     GBK("转到好友页面"), this);
    strip_.AddButton(skin, "pic\\titleBtn_2_in_sep.bmp", "pic\\titleBtn_2_out_sep.bmp", "pic\\titleBtn_2_press_sep.bmp",
                     GBK("转到共享页面"), this);
    strip_.AddButton(skin, "pic\\titleBtn_3_in_sep.bmp", "pic\\titleBtn_3_out_sep.bmp", "pic\\titleBtn_3_press_sep.bmp",
                     GBK("转到个人信息页面"), this);
    strip_.AddButton(skin, "pic\\titleBtn_4_in_sep.bmp", "pic\\titleBtn_4_out_sep.bmp", "pic\\titleBtn_4_press_sep.bmp",
                     GBK("转到历史纪录页面"), this);
    strip_.SetSelected(0);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      const wxSize size = GetClientSize();
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(ToWxColour(skin_.Colors()[kLeftViewBkColor])));
      dc.DrawRectangle(0, 0, size.x, size.y);
      TileBitmap(margin_, dc, wxRect(0, 0, 32, size.y));
      // The strip is drawn last, on top of the margin picture.
      strip_.Draw(dc);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
      // UpdateHover reports whether anything changed, so moving within one button causes no
      // repaint.
      if (strip_.UpdateHover(event.GetX(), event.GetY())) Refresh();
      event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      if (strip_.OnMouseDown(event.GetX(), event.GetY())) Refresh();
    });
  }

 private:
  SkinContext skin_;
  CLeftButtonBar& strip_;
  CSkinBitmap margin_;
};

}  // namespace

wxTopLevelWindow* MakeListReportWindow(const GalleryContext& c) {
  auto* frame = new GalleryFrame(c.skin, wxSize(760, 520));
  frame->icons = std::make_unique<FileIconLists>(c.skin);
  auto* host = new ListHost(frame, c.skin);
  auto* list = new CStyledListCtrl(host, c.skin, c.services.Clock(), frame->sortState);
  list->SetImageList(frame->icons->Small(), false);
  // Rows are in the model before SetList sets up the scroll bars and the layout.
  FillSearchResults(list->Model(), 50);
  host->SetList(list);
  host->SetSize(frame->GetClientSize());
  list->Model().Select(3, true);
  // The selections add up, so rows 3 and 4 are both marked, and the focus is put on the second of
  // them.
  list->Model().Select(4, true);
  list->Model().SetFocusRow(4);
  list->SetFocus();
  return frame;
}

wxTopLevelWindow* MakeListIconsWindow(const GalleryContext& c) {
  auto* frame = new GalleryFrame(c.skin, wxSize(560, 400));
  frame->icons = std::make_unique<FileIconLists>(c.skin);
  auto* host = new ListHost(frame, c.skin);
  auto* list = new CSkinListCtrl(host, c.skin, c.services.Clock(), ListViewType::kIcon);
  list->SetImageList(frame->icons->Large(), true);
  list->Model().InsertColumn(0, GBK("文件名"), 200);
  // Two folders, then files of every kind.
  const char* const folders[] = {"我的音乐", "电影"};
  for (const char* folder : folders) {
    // A folder's name has no extension to tell its icon from, so the category is given outright.
    list->Model().InsertRow(list->Model().RowCount(), Gbk(folder), FileIconIndex(kFileCategoryFolder));
  }
  for (int i = 0; i < 34; ++i) {
    const std::string name = RowName(i);
    list->Model().InsertRow(list->Model().RowCount(), name, FileIconIndexForName(name));
  }
  host->SetList(list);
  host->SetSize(frame->GetClientSize());
  // The two folders come first, so item 7 is RowName(5), "常用工具合集.rar".
  list->Model().Select(7, true);
  list->Model().SetFocusRow(7);
  return frame;
}

// Every file icon, large and small, on the list's even and odd row colours and on the selection.
wxTopLevelWindow* MakeFileIconsWindow(const GalleryContext& c) {
  constexpr int kCell = 72;
  constexpr int kBand = 64;
  // The bands start at y 8, 72 and 136 and are 56 high, so the last ends at 192 and the names at
  // 202 still fit into the height of 228. The 16 added to the width is a margin of 8 on each side.
  auto* frame = new GalleryFrame(c.skin, wxSize(kFileIconCount * kCell + 16, 3 * kBand + 36));
  frame->icons = std::make_unique<FileIconLists>(c.skin);
  auto* canvas = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), frame->GetClientSize());
  canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The paint handler outlives this call, so it takes a copy of the skin and a pointer to the
  // icons, which the frame owns.
  const SkinContext skin = c.skin;
  FileIconLists* icons = frame->icons.get();
  canvas->Bind(wxEVT_PAINT, [canvas, skin, icons](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(canvas);
    const SkinColorTable& colors = skin.Colors();
    dc.SetBackground(wxBrush(ToWxColour(colors[kBkColor])));
    dc.Clear();
    // The list's even rows, its odd rows and the selection.
    const wxColour backs[] = {ToWxColour(colors[kListBkColor]), ToWxColour(colors[kListOddRowColor]),
                              ToWxColour(ListSelectionColours(colors, true).background)};
    dc.SetFont(SkinFont(GBK("宋体"), 12));
    dc.SetTextForeground(ToWxColour(colors[kTextColor]));
    for (int band = 0; band < 3; ++band) {
      const int top = 8 + band * kBand;
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(backs[band]));
      dc.DrawRectangle(8, top, kFileIconCount * kCell, kBand - 8);
      for (int i = 0; i < kFileIconCount; ++i) {
        const int x = 8 + i * kCell;
        icons->Large()->Draw(i, dc, x + 6, top + 12, wxIMAGELIST_DRAW_TRANSPARENT);
        icons->Small()->Draw(i, dc, x + 44, top + 20, wxIMAGELIST_DRAW_TRANSPARENT);
      }
    }
    for (int i = 0; i < kFileIconCount; ++i) {
      // Icon numbers equal category numbers except for the last icon, which belongs to the folder
      // category.
      const int32_t category = i == kFileIconCount - 1 ? kFileCategoryFolder : i;
      dc.DrawText(ToWx(GetFileCategoryName(category)), 8 + i * kCell + 18, 8 + 3 * kBand + 2);
    }
  });
  return frame;
}

namespace {

// The avatars of "skin\face\" at 20 x 20, as the my-network tree shows its users.
std::unique_ptr<wxImageList> FacePictures(const std::string& programDir, int count) {
  auto faces = std::make_unique<wxImageList>(20, 20, true);
  for (int i = 0; i < count; ++i) {
    std::string native;
    wxImage image;
    const std::string path = programDir + "skin\\face\\" + std::to_string(i) + "-0.bmp";
    if (!platform::NativePath(path, native) || !image.LoadFile(wxString::FromUTF8(native), wxBITMAP_TYPE_BMP)) {
      image = wxImage(20, 20);
    }
    faces->Add(wxBitmap(image.Scale(20, 20, wxIMAGE_QUALITY_HIGH)));
  }
  return faces;
}

}  // namespace

// Two trees in the skin: a shared folder opened two levels deep, with a file selected and the
// bars of its many files; the my-network branches with friends in groups, a placeholder line, a
// site being asked for and a group under a drop.
wxTopLevelWindow* MakeTreeWindow(const GalleryContext& c) {
  auto* frame = new GalleryFrame(c.skin, wxSize(620, 420));
  frame->faces = FacePictures(c.skin.InstallDir(), 12);
  // Two trees and three gaps of 4 pixels fill the width: (620 - 12) / 2 = 304 each, the second
  // starting at 8 + 304 = 312 and ending 4 short of the edge.
  const wxSize half((frame->GetClientSize().x - 12) / 2, frame->GetClientSize().y - 8);

  auto* share = new CSkinTreeCtrl(frame, c.skin, c.services.Clock(), kShareTreeColor);
  share->SetSize(4, 4, half.x, half.y);
  TreeModel& files = share->Model();
  const TreeNodeId root = files.Append(kTreeRoot, Gbk("/home/alice/共享"));
  const TreeNodeId music = files.Append(root, Gbk("音乐"));
  const TreeNodeId films = files.Append(root, Gbk("影片"));
  // Marks the folder as having children that are not in the model yet, so it can be shown as one
  // that opens.
  files.SetLazyChildren(films, true);
  const TreeNodeId software = files.Append(root, Gbk("软件"));
  files.SetLazyChildren(software, true);
  // Steps through every sixth name; from i = 20 on, 120 % 120 begins again at 0, so the last four
  // files repeat the first four.
  for (int i = 0; i < 24; ++i) files.Append(music, RowName(i * 6 % 120));
  files.Append(root, Gbk("说明.txt"));
  files.Expand(root, TreeNotify::kQuiet);
  files.Expand(music, TreeNotify::kQuiet);
  files.Select(files.Children(music)[2]);
  share->SetFocus();

  auto* people = new CSkinTreeCtrl(frame, c.skin, c.services.Clock(), kFriendTreeColor);
  people->SetSize(8 + half.x, 4, half.x, half.y);
  people->SetImageList(frame->faces.get());
  TreeModel& tree = people->Model();
  const char* const roots[] = {"邻居站点", "独立站点", "优秀站点", "管理员站点", "我的好友", "收藏推荐"};
  TreeNodeId nodes[6] = {};
  for (int i = 0; i < 6; ++i) nodes[i] = tree.Append(kTreeRoot, Gbk(roots[i]));
  // Placeholder lines carry 101 in the place where the users below carry a face number from 0 to
  // 11.
  const TreeNodeId asking = tree.Append(nodes[0], Gbk("查询中"), 101);
  (void)asking;
  tree.Expand(nodes[0], TreeNotify::kQuiet);
  for (int i = 1; i < 4; ++i) tree.Append(nodes[i], Gbk("查询中"), 101);
  const char* const groups[] = {"同学", "同事", "新添好友"};
  const char* const names[] = {"小明", "阿花", "老王", "Tom", "李雷", "韩梅梅", "bob"};
  TreeNodeId groupNodes[3] = {};
  int face = 0;
  for (int g = 0; g < 3; ++g) {
    groupNodes[g] = tree.Append(nodes[4], Gbk(groups[g]));
    // The last group gets one friend and the others three, seven in all, so g * 3 + f gives each
    // of the seven names once. The last one, bob, has n = 6 and the number 10002 + 6 * 17 = 10104.
    for (int f = 0; f < (g == 2 ? 1 : 3); ++f) {
      const int n = (g * 3 + f) % 7;
      const TreeNodeId user =
          tree.Append(groupNodes[g], Gbk(names[n]) + "(" + std::to_string(10002 + n * 17) + ")", face++ % 12);
      tree.SetToolTip(user, "127.0.0.1");
    }
  }
  tree.Append(nodes[5], Gbk("没有推荐"), 101);
  tree.Expand(nodes[4], TreeNotify::kQuiet);
  // Group 1 stays closed, as it is the one highlighted as a drop target below.
  tree.Expand(groupNodes[0], TreeNotify::kQuiet);
  tree.Expand(groupNodes[2], TreeNotify::kQuiet);
  tree.Select(tree.Children(groupNodes[0])[1]);
  tree.SetDropHighlight(groupNodes[1]);
  return frame;
}

wxTopLevelWindow* MakeSplitterWindow(const GalleryContext& c) {
  auto* frame = new GalleryFrame(c.skin, wxSize(760, 480));
  const COLORREF colour = c.skin.Colors()[kSplitterBkColor];
  auto* middle = new CSkinSplitterWnd;
  middle->SetBkColor(colour);
  middle->SetGap(6);
  // CreateStatic makes the actual window, one row of two columns, so it must come before the
  // splitter is used as a parent.
  middle->CreateStatic(frame, 1, 2);
  middle->SetPane(0, 0, new LeftView(middle, c.skin, frame->strip));
  // The left column starts at 170 and may shrink to 32, the width of the button margin.
  middle->SetColumnInfo(0, 170, 32);
  auto* inner = new CSkinSplitterWnd;
  inner->SetBkColor(colour);
  inner->SetGap(4);
  // The second splitter has two rows and fills the right column of the first.
  inner->CreateStatic(middle, 2, 1);
  middle->SetPane(0, 1, inner);
  frame->icons = std::make_unique<FileIconLists>(c.skin);
  auto* top = new ListHost(inner, c.skin);
  auto* results = new CStyledListCtrl(top, c.skin, c.services.Clock(), frame->sortState);
  results->SetImageList(frame->icons->Small(), false);
  FillSearchResults(results->Model(), 30);
  top->SetList(results);
  inner->SetPane(0, 0, top);
  auto* bottom = new ListHost(inner, c.skin);
  auto* downloads = new CSkinListCtrl(bottom, c.skin, c.services.Clock());
  ListModel& d = downloads->Model();
  const char* titles[] = {"文件名", "来源", "大小", "进度", "速度"};
  const int widths[] = {200, 200, 70, 60, 70};
  for (int i = 0; i < 5; ++i) d.InsertColumn(i, Gbk(titles[i]), widths[i]);
  for (int i = 0; i < 6; ++i) {
    d.InsertRow(i, RowName(i * 3));
    d.SetText(i, 1, "vorn://" + std::to_string(20480 + i * 11) + "/");
    d.SetText(i, 2, FormatFileSize(static_cast<uint32_t>(3000000 + i * 7340033)));
    // Runs from 12% in the first row to 87% in the sixth.
    d.SetText(i, 3, std::to_string(12 + i * 15) + "%");
    d.SetText(i, 4, std::to_string(18 + i * 9) + "K/s");
  }
  bottom->SetList(downloads);
  inner->SetPane(1, 0, bottom);
  inner->SetRowInfo(0, 300, 40);
  // Sized last, when all panes are in place and can be laid out together.
  middle->SetSize(frame->GetClientSize());
  return frame;
}

wxTopLevelWindow* MakeTabRowWindow(const GalleryContext& c) {
  auto* frame = new GalleryFrame(c.skin, wxSize(600, 120));
  auto* strip = new TabStrip(frame, c.skin);
  CCloseTabCtrl* tabs = strip->Tabs();
  tabs->InsertItem(0, "vorn://10234/" + GBK("音乐") + "/");
  tabs->InsertItem(1, GBK("七里香"));
  tabs->InsertItem(2, GBK("个性化推荐"));
  // The tab must exist before it can be selected, so this follows the insertions.
  tabs->SetCurSel(1);
  strip->SetSize(frame->GetClientSize());
  // The tabs were added after the strip was made, so their widths are fitted here without relying
  // on a size event.
  strip->FitTabs();
  return frame;
}

wxTopLevelWindow* MakeLeftStripWindow(const GalleryContext& c) {
  auto* frame = new GalleryFrame(c.skin, wxSize(170, 360));
  // The view's constructor adds the buttons to the strip, so the hover position can only be set
  // after this line.
  auto* view = new LeftView(frame, c.skin, frame->strip);
  // The second button under the mouse, the first selected.
  frame->strip.UpdateHover(16, 120);
  view->SetSize(frame->GetClientSize());
  return frame;
}

wxTopLevelWindow* MakeCaptionButtonsWindow(const GalleryContext& c) {
  auto* frame = new GalleryFrame(c.skin, wxSize(140, 30));
  CSkinBitmap band;
  c.skin.Load(band, "frame\\topMid.bmp");
  frame->SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The picture is captured by value, because the local one ends with this function while the
  // frame goes on painting.
  frame->Bind(wxEVT_PAINT, [frame, band](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(frame);
    TileBitmap(band, dc, wxRect(frame->GetClientSize()));
  });
  auto* buttons = new CCaptionButtons(frame, c.skin, frame, frame->fit);
  // Set against the right edge with 8 pixels to spare: a bar 60 wide would start at 140 - 60 - 8 =
  // 72.
  buttons->SetSize(140 - buttons->GetBarWidth() - 8, 0, buttons->GetBarWidth(), buttons->GetBarHeight());
  return frame;
}
