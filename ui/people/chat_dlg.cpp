/*
 * Runs the window of a conversation with one peer and keeps the talk in a log file. Sent and
 * received messages both end in AppendLine, which feeds the session and two text panes; the file
 * is read once on opening and appended to once on closing. Answers about the peer arrive through
 * the registration in answers_ and can change the information line, which may in turn send a new
 * question. LayOut places the buttons and panes from the client size and the flags logShown_ and
 * inputOnly_.
 */
#include "ui/people/chat_dlg.h"

#include <wx/image.h>
#include <wx/log.h>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "ui/people/core/chat_log.h"
#include "ui/core/dialog_units.h"
#include "ui/core/face_choice.h"
#include "ui/core/web_helpers.h"
#include "ui/link/iplookup_binding.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"
#include "ui/views/pane_links.h"

namespace {

// The window as it opens: the template's width, the smallest height it may take.
constexpr int kChatWidth = DialogUnitsX(267);
constexpr int kMinWidth = 450;
constexpr int kMinHeight = 500;
// The face picture, the information line and the version line (the template's places; the face
// drawn at the size of the room it has beside the information line).
const PixelRect kFaceRect = PixelRect::FromSize(DialogUnitsX(14), DialogUnitsY(25), 32, 32);
constexpr int kInfoLeft = DialogUnitsX(35);
constexpr int kInfoTop = DialogUnitsY(24);
constexpr int kInfoHeight = DialogUnitsY(19);
constexpr int kVersionLeft = DialogUnitsX(15);
constexpr int kVersionTop = DialogUnitsY(47);

wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

// What the panes show: the system's CR LF as the toolkit's line feed.
wxString PaneText(const std::string& gbk) { return ToWx(CrLfToLf(gbk)); }

// Gives a null bitmap when the path cannot be converted or the file is missing or unreadable, so
// the window still opens, just without a face.
wxBitmap FacePicture(const std::string& installDir, int face) {
  std::string native;
  if (!platform::NativePath(FacePicturePath(installDir, face), native)) return wxNullBitmap;
  const wxString file = wxString::FromUTF8(native.data(), native.size());
  wxImage picture;
  // Silences the toolkit's own error messages about a bad picture file until the function returns.
  const wxLogNull quiet;
  if (!wxFileExists(file) || !picture.LoadFile(file, wxBITMAP_TYPE_BMP)) return wxNullBitmap;
  // A picture that is already 32 by 32 is used as it is and is spared the smoothing of a rescale.
  if (picture.GetWidth() != kFaceRect.Width() || picture.GetHeight() != kFaceRect.Height())
    picture.Rescale(kFaceRect.Width(), kFaceRect.Height(), wxIMAGE_QUALITY_HIGH);
  return wxBitmap(picture);
}

// The text that says a conversation could not be kept.
std::string LogNotWrittenText(const std::string& path) {
  return GBK("聊天记录无法写入，这次的对话没有保存：\n") + path;
}

}  // namespace

// The window registers as a receiver while it is being built, because the questions sent at the
// end of the constructor need the registration's id for their answers to come back.
CChatDlg::CChatDlg(const ViewContext& context, PeopleAnswers& answers, FriendAdder& friends, const ChatPeer& peer)
    : CSkinDialog(nullptr, context.skin, wxSize(kChatWidth, kMinHeight)),
      context_(context),
      friends_(friends),
      session_(peer),
      answers_(answers.Register(*this)) {
  SetCaption(ChatCaption(session_.Peer()));
  SetTitle(ToWx(ChatWindowTitle(session_.Peer())));
  SetCaptionStyle(true, true);
  SetMinTrackSize(kMinWidth, kMinHeight);
  // The pictures must be loaded before the controls: the buttons are made with them and LayOut
  // measures them.
  LoadPictures();
  MakeControls();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    // Lets the base class handle the size change as well.
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &CChatDlg::OnClose, this);
  Bind(wxEVT_TEXT_URL, &CChatDlg::OnLink, this);
  LayOut();
  CentreOnProgramWindow(*this);

  // Writes into the information label and runs LayOut, so it can only come after MakeControls.
  UpdatePeerInfoText();
  if (!IsPeerUnreachable(session_.Peer())) AskVersion();
  // The stored log, read once; every path whole from the program folder.
  const ChatViewer me = Viewer();
  // The result is not needed here, as OnClose makes the folder again and checks it before writing.
  MakeChatLogFolder(context_.app.programDir, me.uid);
  logPath_ = ChatLogPath(context_.app.programDir, me.uid, session_.PeerIdText());
  logPane_->ChangeValue(PaneText(ReadChatLogTail(logPath_)));
  logPane_->SetInsertionPointEnd();
  input_->SetFocus();
  LogDebug("Vorn: chat with %u opened\n", session_.Peer().uid.value());
}

CChatDlg::~CChatDlg() = default;

// Built anew for each use, so a nickname or level that changes during the chat shows from the next
// message on. The uid from the service's status goes first; app.userId stands in while that one is
// not set.
ChatViewer CChatDlg::Viewer() const {
  const VornAppState& app = context_.app;
  ChatViewer me;
  me.uid = app.selfStatus.uid.IsSet() ? app.selfStatus.uid : app.userId;
  me.nickname = app.selfStatus.nickname;
  me.level = app.selfStatus.level;
  me.address = app.localIp;
  me.operatorPrefix = kOperatorNetworkPrefix;
  return me;
}

void CChatDlg::LoadPictures() {
  const SkinContext& skin = context_.skin;
  skin.Load(addFriendOut_, "buttons\\addHimFrdBtnOut.bmp");
  skin.Load(addFriendIn_, "buttons\\addHimFrdBtnIn.bmp");
  skin.Load(logOut_, "buttons\\historyBtnOut.bmp");
  skin.Load(logIn_, "buttons\\historyBtnIn.bmp");
  skin.Load(twoPaneOut_, "buttons\\chgModeBtnOut.bmp");
  skin.Load(twoPaneIn_, "buttons\\chgModeBtnIn.bmp");
  skin.Load(inputOnlyOut_, "buttons\\chatModeBtnOut.bmp");
  skin.Load(inputOnlyIn_, "buttons\\chatModeBtnIn.bmp");
  skin.Load(sendOut_, "buttons\\sendMsgBtnOut.bmp");
  skin.Load(sendIn_, "buttons\\sendMsgBtnIn.bmp");
  skin.Load(browseOut_, "buttons\\longbrowseBtnOut.bmp");
  skin.Load(browseIn_, "buttons\\longbrowseBtnIn.bmp");
}

void CChatDlg::MakeControls() {
  const COLORREF text = context_.skin.Colors()[kTextColor];
  face_ = new wxStaticBitmap(this, wxID_ANY, FacePicture(context_.app.installDir, session_.Peer().face),
                             wxPoint(kFaceRect.left, kFaceRect.top), wxSize(kFaceRect.Width(), kFaceRect.Height()));
  info_ = AddDialogLabel(this, "", wxPoint(kInfoLeft, kInfoTop), text);
  version_ = AddDialogLabel(this, "", wxPoint(kVersionLeft, kVersionTop), text);

  addFriend_ = AddPictureButton(this, wxID_ANY, addFriendIn_, addFriendOut_, wxDefaultPosition);
  browse_ = AddPictureButton(this, wxID_ANY, browseIn_, browseOut_, wxDefaultPosition);
  logButton_ = AddPictureButton(this, wxID_ANY, logIn_, logOut_, wxDefaultPosition);
  mode_ = AddPictureButton(this, wxID_ANY, twoPaneIn_, twoPaneOut_, wxDefaultPosition);
  send_ = AddPictureButton(this, wxID_ANY, sendIn_, sendOut_, wxDefaultPosition);
  addFriend_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddPeerAsFriend(); });
  browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowsePeer(); });
  logButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleLog(); });
  mode_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleInputOnly(); });
  send_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Send(); });

  conversation_ = new CChatSessionEdit(this);
  input_ = new CLinkRichEdit(this, wxID_ANY);
  logPane_ = new CChatLogEdit(this);
  input_->Bind(wxEVT_CHAR_HOOK, &CChatDlg::OnInputKey, this);
}

void CChatDlg::LayOut() {
  if (!input_) return;
  const wxSize client = GetClientSize();
  auto size = [](const CSkinBitmap& picture) { return PixelSize{picture.GetSize().x, picture.GetSize().y}; };
  // The mode button has two pictures, so its size is taken from the one that goes with the current
  // mode.
  const ChatButtonSizes buttons{size(addFriendOut_), size(browseOut_), size(logOut_),
                                size(inputOnly_ ? inputOnlyOut_ : twoPaneOut_), size(sendOut_)};
  const ChatLayout layout = LayOutChat({client.x, client.y}, logShown_, inputOnly_, buttons);
  addFriend_->SetSize(ToWxRect(layout.addFriend));
  browse_->SetSize(ToWxRect(layout.browse));
  logButton_->SetSize(ToWxRect(layout.log));
  mode_->SetSize(ToWxRect(layout.mode));
  send_->SetSize(ToWxRect(layout.send));
  conversation_->Show(!inputOnly_);
  // A hidden pane keeps its old rectangle; it gets a new one in the same pass that shows it again.
  if (!inputOnly_) conversation_->SetSize(ToWxRect(layout.conversation));
  input_->SetSize(ToWxRect(layout.input));
  logPane_->Show(logShown_);
  if (logShown_) logPane_->SetSize(ToWxRect(layout.logPane));
  // The information line takes the width up to the right margin.
  info_->SetSize(kInfoLeft, kInfoTop, std::max(0, client.x - 30 - kInfoLeft), kInfoHeight);
  // Repaints without erasing the background first, which keeps flicker down while the window is
  // being resized.
  Refresh(false);
}

// The session builds the text and decides whether the peer's details must be requested. The answer
// to that request comes to OnUserInfo, which calls this method again only if something changed, so
// the exchange does not repeat on an unchanged answer.
void CChatDlg::UpdatePeerInfoText() {
  const ChatSession::InfoLine line = session_.BuildInfoLine(Viewer(), [this](const std::string& address) {
    return IpvaneIPLookUp(context_.ipvane, context_.app.programDir, address);
  });
  if (line.askUserInfo) context_.bridge.BridgeRequestUserInfo(RequestId(), {session_.Peer().uid});
  info_->SetLabelText(ToWx(line.text));
  // Setting the text can shrink or stretch the label, so the layout gives it its full width again.
  LayOut();
}

// The question goes to the peer's address through the broadcast library, not through the service;
// the answer comes back under the request id to OnPeerVersion.
void CChatDlg::AskVersion() {
  BrocastGetHisVersion(context_.brocast, context_.app.installDir, RequestId(), session_.Peer().address, context_.boxes);
}

void CChatDlg::AppendLine(const std::string& line) {
  // The session gets the line with its line ends unchanged, because OnClose writes the session's
  // conversation to the log; only the panes get the converted form.
  session_.AddLine(line);
  conversation_->AppendText(CrLfToLf(line));
  // The log pane is fed even while hidden, so showing it later needs no new read of the file.
  logPane_->AppendText(CrLfToLf(line));
  conversation_->ShowPosition(conversation_->GetLastPosition());
}

void CChatDlg::Send() {
  std::string typed;
  // The conversion comes before everything else: on failure nothing has been shown, sent or
  // cleared, and the typed text stays in the field for correction.
  if (!FromWx(input_->GetValue(), typed)) {
    context_.boxes.ShowPlainBox(GBK("提示"), GBK("消息中有无法发送的字符，请修改后再发送。"));
    input_->SetFocus();
    return;
  }
  if (typed.empty()) return;
  // The same converted text goes into the shown line and to the peer, so both sides see the same
  // words.
  const std::string text = ChatText(typed);
  AppendLine(SentChatLine(Viewer(), context_.clock.WallSeconds(), text));
  // The text alone travels; each side builds the heading.
  context_.bridge.BridgeChat(session_.Peer().uid, text);
  input_->Clear();
  input_->SetFocus();
  input_->SetInsertionPoint(0);
  LogDebug("Vorn: chat with %u: sent %zu bytes\n", session_.Peer().uid.value(), text.size());
}

void CChatDlg::OnIncomingMessage(const std::string& message) {
  const std::string line = ReceivedChatLine(session_.Peer().name, message);
  // An empty line means there is nothing to show. Leaving before AskForAttention keeps the window
  // from calling the user for nothing.
  if (line.empty()) return;
  AskForAttention();
  AppendLine(line);
  input_->SetFocus();
  LogDebug("Vorn: chat with %u: a message shown\n", session_.Peer().uid.value());
}

void CChatDlg::ShowPendingMessages(const std::vector<std::string>& messages) {
  size_t shown = 0;
  for (const std::string& message : messages) {
    // A message without a UID ends the list, and the focus and the log entry still follow; an
    // empty line below leaves the method at once. If the second of three messages has no UID, the
    // first is shown, the third is not, and the count is 1.
    if (uixml::XmlGetValue(message, "UID").empty()) break;
    const std::string line = ReceivedChatLine(session_.Peer().name, message);
    if (line.empty()) return;
    AppendLine(line);
    ++shown;
  }
  input_->SetFocus();
  LogDebug("Vorn: chat with %u: %zu waiting messages shown\n", session_.Peer().uid.value(), shown);
}

void CChatDlg::AskForAttention() {
  // The limiter is asked only when the window is inactive, since the first true test ends the
  // condition; messages that arrive in an active window do not touch it.
  if (IsActive() || !attention_.Allow(context_.clock.NowMs())) return;
  ++attentionRequests_;
  AskForUserAttention();
}

void CChatDlg::BringForward() {
  // Restored before it is raised, because raising alone does not promise to bring back a minimised
  // window.
  if (IsIconized()) Iconize(false);
  Show();
  Raise();
}

void CChatDlg::AddPeerAsFriend() { friends_.AddFriend(session_.Peer().uid, GBK("新添好友"), ""); }

void CChatDlg::BrowsePeer() { context_.panes.OpenAddress("vorn://" + ToString(session_.Peer().uid)); }

void CChatDlg::ToggleLog() {
  // Flipped before the resize, because SetSize can bring a size event and with it a LayOut that
  // already reads the flag.
  logShown_ = !logShown_;
  const wxSize size = GetSize();
  // The window itself grows or shrinks by the height of the log pane, so the panes above need not
  // give up room. A window 500 high becomes 500 + kChatLogPaneExtra and returns to 500 when the
  // log is hidden.
  SetSize(size.x, size.y + (logShown_ ? kChatLogPaneExtra : -kChatLogPaneExtra));
  // Needed even after SetSize: if the size did not change, no size event would come to show or
  // hide the pane.
  LayOut();
  logPane_->SetInsertionPointEnd();
  logPane_->ShowPosition(logPane_->GetLastPosition());
}

void CChatDlg::ToggleInputOnly() {
  inputOnly_ = !inputOnly_;
  mode_->SetBitmaps(inputOnly_ ? inputOnlyIn_ : twoPaneIn_, 0, inputOnly_ ? inputOnlyOut_ : twoPaneOut_, 0);
  LayOut();
  // AppendLine also writes to this pane while it is hidden, so it is scrolled to the newest line
  // once it is visible again.
  if (!inputOnly_) conversation_->ShowPosition(conversation_->GetLastPosition());
  input_->SetFocus();
}

void CChatDlg::OnUserInfo(const std::vector<UserInfoItem>& users) {
  const ChatSession::InfoUpdate update = session_.ApplyUserInfo(users);
  if (!update.used) return;
  // The constructor asks no version of an unreachable peer; this is the later chance, when the
  // session finds that the answer calls for it.
  if (update.askVersion) AskVersion();
  if (update.changed) UpdatePeerInfoText();
}

void CChatDlg::OnPeerVersion(const BrocastPeerInfo& answer) {
  bool changed = false;
  // An answer the session does not accept changes nothing. An accepted one updates the version
  // label in any case, but the information line is rebuilt only when the session reports a change.
  if (!session_.ApplyVersion({answer.uid, answer.nickname, answer.ip, answer.level, answer.version}, changed)) return;
  version_->SetLabelText(ToWx(PeerVersionText(answer.version)));
  // The label was made with an empty text, so it has to be sized to the new one.
  version_->SetSize(version_->GetBestSize());
  if (changed) UpdatePeerInfoText();
}

void CChatDlg::OnInputKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
    event.Skip();
    return;
  }
  // Returns without passing the key on, so that Ctrl+Enter leaves no line break in the field that
  // Send has just cleared.
  if (event.ControlDown()) {
    Send();
    return;
  }
  // Enter breaks the line in the input pane; the dialog never sees it as its default key.
  input_->WriteText("\n");
}

void CChatDlg::OnLink(wxTextUrlEvent& event) {
  // The toolkit reports each mouse event over a link, moves and presses included; only the release
  // of the left button opens it, and the rest go on to the pane.
  if (!event.GetMouseEvent().LeftUp()) {
    event.Skip();
    return;
  }
  // One handler serves the text panes, as the event climbs from them to the window. The link's
  // start and end are positions in the pane that sent it, so the text must be read from that same
  // pane.
  auto* pane = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
  std::string address;
  if (!pane || !FromWx(pane->GetRange(event.GetURLStart(), event.GetURLEnd()), address)) return;
  // Only web addresses go to the desktop's opener; anything else is left alone.
  if (!OpenLinkAddress(address, LinkTarget::Web, context_.launch))
    LogDebug("Vorn: chat link not opened: %s\n", address.c_str());
}

void CChatDlg::OnClose(wxCloseEvent&) {
  // A second close request can arrive while the box below is open; without this flag the
  // conversation would be appended to the log twice.
  if (closed_) return;
  closed_ = true;
  const ChatViewer me = Viewer();
  // Made again in case the folder has gone since the window opened. Without a folder the append is
  // not tried, and either failure leads to the same box, after which the window closes all the
  // same.
  const bool folder = MakeChatLogFolder(context_.app.programDir, me.uid);
  if (!(folder && AppendChatLog(logPath_, session_.Conversation())))
    context_.boxes.ShowPlainBox(GBK("提示"), LogNotWrittenText(logPath_));
  LogDebug("Vorn: chat with %u closed\n", session_.Peer().uid.value());
  // The registration ends before Destroy, which deletes a top-level window only later, so no
  // answer can reach the window while it waits for its deletion.
  answers_.reset();
  Destroy();
}
