/*
 * Shows a download's name, folder, retry count and mirrors for changing before it starts. The
 * state lives in model_: ToControls writes it to the widgets, and the button handlers begin with
 * FromControls to take in what was typed. After laying out its rows the constructor may start MD5
 * searches on the servers and ask a peer for the file's MD5; the answers add mirrors until Finish
 * sets finished_. OnDownload has the model check the input, then hands the finished request to the
 * download pane.
 */
#include "ui/files/download_properties_dlg.h"

#include <ctime>

#include <wx/filedlg.h>

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "ui/core/browser_rules.h"
#include "ui/core/program_file_path.h"
#include "ui/core/size_time_text.h"
#include "ui/core/web_helpers.h"
#include "ui/files/make_seed_dlg.h"
#include "ui/files/md5_search.h"
#include "ui/link/history_binding.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"
#include "ui/views/download_pane.h"
#include "ui/views/pane_links.h"

namespace {

constexpr int kWidth = 525;
constexpr int kMargin = 20;
constexpr int kFieldLeft = 100;
constexpr int kRowHeight = 24;
constexpr int kRowGap = 10;
constexpr int kListHeight = 150;
constexpr int kAdvertGap = 5;
constexpr int kAdvertWidth = 420;
constexpr int kAdvertHeight = 80;

// The values are copied once, when the dialog is made. blockedHost instead reads the remote
// settings at each call through a reference, so these must outlive the model.
DownloadPropertiesEnv EnvOf(const ViewContext& context) {
  DownloadPropertiesEnv env;
  env.rememberedPath = context.app.savePath;
  env.autoStartFailedTask = context.app.settings.options.autoStartFailedTask != 0;
  const std::string blockIdMax = context.remote.Get("BlockIDMax");
  // Without a BlockIDMax setting the limit is 1000; a setting of "250" gives 250.
  env.blockIdMax = blockIdMax.empty() ? 1000 : StringToUInt(blockIdMax);
  const RemoteUISettings& remote = context.remote;
  env.blockedHost = [&remote](const std::string& url) { return ReadUrlList(remote, url); };
  return env;
}

UserId OwnUid(const ViewContext& context) {
  // The uid of the log-in status is preferred; until it is set, the userId of the program state is
  // used.
  return context.app.selfStatus.uid.IsSet() ? context.app.selfStatus.uid : context.app.userId;
}

}  // namespace

CDownloadPropertiesDlg::CDownloadPropertiesDlg(wxWindow* parent, ViewContext& context,
                                               const DownloadPropertiesRequest& request, bool searchServers)
    : CSkinDialog(parent, context.skin, wxSize(kWidth, 420)),
      context_(context),
      model_(request, EnvOf(context)),
      searchServers_(searchServers) {
  const SkinContext& skin = context.skin;
  SetCaption(GBK(" 下载属性 "));
  SetCaptionStyle(false, false);
  // The pictures are loaded before any row is made, because the rows and buttons are placed by the
  // sizes of arrowOut_ and downloadOut_.
  skin.Load(downloadOut_, "buttons\\downloadBtnOut.bmp");
  skin.Load(downloadIn_, "buttons\\downloadBtnIn.bmp");
  skin.Load(arrowOut_, "buttons\\arrowBtnOut.bmp");
  skin.Load(arrowIn_, "buttons\\arrowBtnIn.bmp");
  skin.Load(seedOut_, "buttons\\seedBtnOut.bmp");
  skin.Load(seedIn_, "buttons\\seedBtnIn.bmp");
  skin.Load(commentOut_, "buttons\\searchMoreBtnOut.bmp");
  skin.Load(commentIn_, "buttons\\searchMoreBtnIn.bmp");

  // Each call returns the y where the next block starts, so the innermost runs first. The entry
  // rows take 187 pixels and the file rows 220: starting at y 40, the file rows begin at 227 and
  // the buttons at 447.
  MakeButtons(MakeFileRows(MakeEntryRows(TopBandHeight() + 14)));
  // The close event and the Cancel button share OnCancel, so the remembered folder is updated
  // whichever way the user leaves.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);

  for (const std::string& line : model_.Lines()) sources_->Append(ToWx(line));
  status_->Hide();

  searches_ = std::make_unique<Md5SourceSearches>(
      [&search = context.search](const std::string& md5, const std::string& server) {
        return SearchSourcesByMd5(search, md5, server);
      },
      [this](std::function<void()> job) { CallAfter(std::move(job)); });
  ToControls();
  // Without this flag the dialog shows just what the request brought: no server is searched and no
  // peer is asked.
  if (searchServers_) {
    if (model_.SearchesAtOnce()) StartMd5Search();
    UserId peer;
    std::string path;
    if (model_.AsksPeerForMd5(peer, path)) {
      // Registered before the request is sent, so the answer finds its receiver. If no ticket is
      // given, the peer is not asked, as there would be no id to answer to.
      ticket_ = context.answers.Register(*this);
      if (ticket_) context.bridge.BridgeReqFileMd5(ticket_.Id(), OwnUid(context), peer, path);
    }
  }
  // Comes after MakeButtons, which has set the final height by now.
  CentreOnProgramWindow(*this);
}

int CDownloadPropertiesDlg::MakeEntryRows(int top) {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  const int width = GetClientSize().x;
  // With a client width of 525 the field is 525 - 100 - 20 = 405 pixels wide.
  const int fieldWidth = width - kFieldLeft - kMargin;

  AddRowLabel(this, GBK("文件名字："), kMargin, top, kRowHeight, text);
  name_ = new CSkinEdit(this, 1080, skin, wxString(), wxPoint(kFieldLeft, top), wxSize(fieldWidth, kRowHeight),
                        wxTE_DONTWRAP);
  top += kRowHeight + kRowGap;

  AddRowLabel(this, GBK("保存路径："), kMargin, top, kRowHeight, text);
  // The arrow is set against the right margin and the box ends 6 pixels before it: with a width of
  // 525 and an arrow 20 wide, the arrow is at 485 and the box is 379 wide.
  const int arrowLeft = width - kMargin - arrowOut_.GetSize().x;
  folderBox_ =
      new CVornComboBox(this, 1090, skin, wxPoint(kFieldLeft, top), wxSize(arrowLeft - 6 - kFieldLeft, kRowHeight));
  // Inserting at 0 reverses the order, so the folders a, b, c are listed as c, b, a.
  for (const std::string& folder : context_.app.recentSaveFolders) folderBox_->Insert(ToWx(folder), 0);
  CColorButton* arrow = AddPictureButton(this, kChooseFileId, arrowIn_, arrowOut_,
                                         wxPoint(arrowLeft, top + (kRowHeight - arrowOut_.GetSize().y) / 2));
  arrow->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseFile(); });
  top += kRowHeight + kRowGap;

  AddRowLabel(this, GBK("重试次数:"), kMargin, top, kRowHeight, text);
  retries_ =
      new CSkinEdit(this, 1081, skin, wxString(), wxPoint(kFieldLeft, top), wxSize(50, kRowHeight), wxTE_DONTWRAP);
  remember_ = AddCheckBox(this, skin, GBK("记住保存路径"), wxPoint(kFieldLeft + 80, top + 4));
  preview_ = AddCheckBox(this, skin, GBK("预览视频"), wxPoint(kFieldLeft + 220, top + 4));
  top += kRowHeight;

  // The advertisement strip under the retries' row, centred: the local page, from the program
  // folder when the program has fetched one, else the one installed with it.
  advert_ = new CFlashHtmlCtrl(this, wxRect((width - kAdvertWidth) / 2, top + kAdvertGap, kAdvertWidth, kAdvertHeight),
                               context_);
  advert_->Navigate(ResolveShippedFile(context_.app.programDir, context_.app.installDir, kFlashLocalPage));
  return top + kAdvertGap + kAdvertHeight + kRowGap;
}

int CDownloadPropertiesDlg::MakeFileRows(int top) {
  const SkinContext& skin = context_.skin;
  const COLORREF text = skin.Colors()[kTextColor];
  const int width = GetClientSize().x;

  // Size, mirrors and date in three columns.
  const int column = (width - 2 * kMargin) / 3;
  // With a client width of 525 a column is (525 - 40) / 3 = 161 wide, which puts the captions at
  // 20, 181 and 342.
  const wxStaticText* label = AddRowLabel(this, GBK("大小："), kMargin, top, kRowHeight, text);
  // Made empty 4 pixels after its caption; ToControls fills it and fits its size to the text.
  size_ = AddRowLabel(this, std::string(), label->GetRect().GetRight() + 4, top, kRowHeight, text);
  label = AddRowLabel(this, GBK("镜像数："), kMargin + column, top, kRowHeight, text);
  mirrors_ = AddRowLabel(this, std::string(), label->GetRect().GetRight() + 4, top, kRowHeight, text);
  label = AddRowLabel(this, GBK("日期："), kMargin + 2 * column, top, kRowHeight, text);
  date_ = AddRowLabel(this, std::string(), label->GetRect().GetRight() + 4, top, kRowHeight, text);
  top += kRowHeight + 6;

  sources_ = new wxListBox(this, 1089, wxPoint(kMargin, top), wxSize(width - 2 * kMargin, kListHeight), 0, nullptr,
                           wxLB_SINGLE | wxLB_HSCROLL | wxBORDER_SIMPLE);
  sources_->SetFont(SkinFont(GBK("宋体"), 12));
  sources_->SetBackgroundColour(ToWxColour(skin.Colors()[kListBkColor]));
  sources_->SetForegroundColour(ToWxColour(text));
  top += kListHeight + 6;

  status_ = AddRowLabel(this, GBK("隐藏"), kMargin, top, kRowHeight, text);
  // Takes the full row here, because ToControls refits the three value labels but not this one.
  status_->SetSize(width - 2 * kMargin, -1);
  return top + kRowHeight + 10;
}

// Comment and seed at the left, download at the right.
void CDownloadPropertiesDlg::MakeButtons(int buttonTop) {
  const int width = GetClientSize().x;
  CColorButton* comment = AddPictureButton(this, kCommentId, commentIn_, commentOut_, wxPoint(kMargin, buttonTop));
  comment->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommentPage(); });
  CColorButton* seed =
      AddPictureButton(this, kMakeSeedId, seedIn_, seedOut_, wxPoint(comment->GetRect().GetRight() + 10, buttonTop));
  seed->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMakeSeed(); });
  CColorButton* download = AddPictureButton(this, kDownloadId, downloadIn_, downloadOut_,
                                            wxPoint(width - kMargin - downloadOut_.GetSize().x, buttonTop));
  download->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDownload(); });
  SetDefaultItem(download);
  // Replaces the height of 420 given in the constructor: buttons at 447 with a picture 25 high
  // make a client height of 494.
  SetClientSize(width, buttonTop + downloadOut_.GetSize().y + 22);
}

CDownloadPropertiesDlg::~CDownloadPropertiesDlg() {
  // Answers still coming find nothing to hand over to.
  searches_.reset();
  // The registration names this dialog as the receiver, so it is given up while the model and
  // controls still stand.
  ticket_.Reset();
}

void CDownloadPropertiesDlg::ToControls() {
  name_->SetValue(ToWx(model_.fileName));
  folderBox_->SetValue(ToWx(model_.folder));
  retries_->SetValue(ToWx(IntToString(model_.retries)));
  remember_->SetCheck(model_.remember ? 1 : 0);
  size_->SetLabel(ToWx(model_.sizeText));
  mirrors_->SetLabel(ToWx(IntToString(model_.mirrorCount)));
  date_->SetLabel(ToWx(model_.dateText));
  status_->SetLabel(ToWx(model_.status));
  status_->Show(model_.statusShown);
  // A label made for an empty text would cut off the new one, so each is refitted to what it now
  // shows.
  for (wxStaticText* value : {size_, mirrors_, date_}) value->SetSize(value->GetBestSize());
}

void CDownloadPropertiesDlg::FromControls() {
  std::string text;
  // A text that FromWx cannot convert leaves the model's earlier value in place; the folder and
  // the retries follow the same rule.
  if (FromWx(name_->GetValue(), text)) model_.fileName = text;
  if (FromWx(folderBox_->GetValue(), text)) model_.folder = text;
  if (FromWx(retries_->GetValue(), text)) model_.retries = StringToInt(text);
  model_.remember = remember_->GetCheck() != 0;
}

void CDownloadPropertiesDlg::ShowBox(const PropertiesBox& box) { context_.boxes.ShowPlainBox(box.caption, box.text); }

void CDownloadPropertiesDlg::Finish(int code) {
  // Set before the window goes, so an MD5 or mirror answer that still arrives is ignored by
  // OnFileMd5 and ShowAnswer.
  finished_ = true;
  // EndModal is valid only while a modal loop runs; a dialog shown without one is hidden and not
  // destroyed here.
  if (IsModal())
    EndModal(code);
  else
    Hide();
}

void CDownloadPropertiesDlg::StartMd5Search() {
  if (!model_.BeginMd5Search()) return;
  ToControls();
  // Each MD5 server is asked once in the dialog's life; a later pass asks only servers not yet
  // asked and never reads past the list.
  const std::vector<std::string>& servers = context_.app.searchUrls.md5;
  const std::string md5 = model_.md5;
  auto done = [this](const FoundSources& found) { ShowAnswer(found); };
  // With no servers listed, one search runs without a server name. Setting nextServer_ to 1 keeps
  // a later pass from repeating it.
  if (servers.empty() && nextServer_ == 0) {
    nextServer_ = 1;
    searches_->Start(md5, std::string(), done);
  }
  // With three servers the first pass asks 0, 1 and 2 and leaves nextServer_ at 3. A second pass
  // then asks none, or just index 3 if the list has grown to four.
  for (; nextServer_ < servers.size(); ++nextServer_) searches_->Start(md5, servers[nextServer_], done);
}

void CDownloadPropertiesDlg::ShowAnswer(const FoundSources& found) {
  if (finished_) return;
  const size_t before = model_.Lines().size();
  const std::vector<PropertiesBox> boxes = model_.TakeAnswer(found);
  // When the model has neither sources nor a recommendation, the old lines go and the list holds
  // just what this answer adds.
  if (model_.sources.empty() && !model_.recommended) sources_->Clear();
  for (size_t i = before; i < model_.Lines().size(); ++i) sources_->Append(ToWx(model_.Lines()[i]));
  ToControls();
  Refresh();
  // The boxes come last, so the controls already show the answer when the user reads them.
  for (const PropertiesBox& box : boxes) ShowBox(box);
}

void CDownloadPropertiesDlg::OnFileMd5(const std::string& reply) {
  if (context_.app.closing.IsSet() || finished_) return;
  // This is how a file opened without an MD5 gets its mirrors: the peer's reply gives the model
  // the MD5, and the servers are then searched with it.
  if (model_.TakeFileMd5Reply(reply)) StartMd5Search();
}

void CDownloadPropertiesDlg::OnDownload() {
  FromControls();
  using Ok = DownloadPropertiesModel::Ok;
  const Ok outcome = model_.CheckOk(context_.app.punished);
  switch (outcome) {
    // These cases close the dialog with wxID_OK although no task is added, so that code does not
    // prove a download.
    case Ok::kPunished:
    case Ok::kNoMirrors:
      ShowBox(model_.OkBox(outcome));
      Finish(wxID_OK);
      return;
    case Ok::kNotRecommended:
      Finish(wxID_OK);
      return;
    // The dialog stays open here, so the user can correct the folder or the name and try again.
    case Ok::kNoFolder:
    case Ok::kBadName:
      ShowBox(model_.OkBox(outcome));
      return;
    case Ok::kDownload:
      break;
  }
  VornAppState& app = context_.app;
  bool listed = false;
  for (unsigned i = 0; i < folderBox_->GetCount(); ++i) {
    std::string item;
    // Compared exactly, so a different letter case or a closing backslash makes it a new folder
    // for the recent list.
    if (FromWx(folderBox_->GetString(i), item) && item == model_.folder) listed = true;
  }
  if (!listed) DownloadPropertiesModel::AddRecentFolder(app.recentSaveFolders, model_.folder, app.kRecentSaveFolders);
  context_.frame.ShowDownloadPane(true);
  const DownloadRequest request = model_.MakeRequest();
  KavelProfileAppDownload(context_.kavel, static_cast<int32_t>(std::time(nullptr)), request.localPath,
                          model_.searchWord, 0, static_cast<int32_t>(request.sources.size()));
  KavelProfileWriteDownload(context_.kavel);
  // The pane is shown before it is looked up, and the pointer is tested because Downloads() can
  // return null.
  if (DownloadPane* downloads = context_.panes.Downloads()) downloads->AddTask(request);
  if (model_.remember) {
    app.savePath = model_.folder;
    app.settings.options.savePath = model_.folder;
  } else {
    // Clears the running value only; settings.options.savePath keeps what it held.
    app.savePath.clear();
  }
  Finish(wxID_OK);
}

void CDownloadPropertiesDlg::OnCancel() {
  FromControls();
  // The remembered folder follows the check box also when nothing is downloaded.
  if (model_.remember)
    context_.app.savePath = model_.folder;
  else
    context_.app.savePath.clear();
  Finish(wxID_CANCEL);
}

void CDownloadPropertiesDlg::OnChooseFile() {
  FromControls();
  std::string filter = DownloadPropertiesModel::FileFilter(model_.fileName);
  // wxFileDialog expects pairs of description and pattern with no closing separators, so
  // "Text|*.txt||" is cut to "Text|*.txt".
  if (filter.size() >= 2 && filter.compare(filter.size() - 2, 2, "||") == 0) filter.resize(filter.size() - 2);
  wxFileDialog box(this, ToWx(GBK("选择存放的文件夹")), ToWx(model_.folder), ToWx(model_.fileName), ToWx(filter),
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (box.ShowModal() != wxID_OK) return;
  std::string folder, name;
  // Both texts must convert before either is stored, so the model does not end up with a new
  // folder beside an old name.
  if (!FromWx(box.GetDirectory(), folder) || !FromWx(box.GetFilename(), name)) return;
  model_.folder = folder;
  model_.fileName = name;
  ToControls();
}

void CDownloadPropertiesDlg::OnMakeSeed() {
  FromControls();
  // An exact size that fits 32 bits is used as it is, such as 5000. A negative or larger one falls
  // back to the number read from the size text shown.
  const uint32_t size = model_.exactSize >= 0 && model_.exactSize <= UINT32_MAX
                            ? static_cast<uint32_t>(model_.exactSize)
                            : ParseFileSize(model_.sizeText);
  CMakeSeedDlg dialog(this, context_, model_.fileName, UIntToString(size), model_.md5, model_.sources,
                      model_.directory);
  dialog.ShowModal();
}

void CDownloadPropertiesDlg::OnCommentPage() {
  FromControls();
  const std::string address = model_.CommentPageAddress(context_.remote.GetWebRoots().webRoot3, OwnUid(context_));
  // The model may return an empty address, and then no browser is opened.
  if (!address.empty()) OpenWebAddress(address, context_.launch);
}

void RunDownloadPropertiesDialog(ViewContext& context, const DownloadPropertiesRequest& request) {
  // The dialog lives on the stack through the modal loop, so its searches and its ticket are gone
  // before this function returns.
  CDownloadPropertiesDlg dialog(context.frame.GetFrameWindow(), context, request);
  dialog.ShowModal();
}
