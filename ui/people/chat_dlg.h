#pragma once
// CChatDlg: the modeless window " 您正在跟 <peer> 聊天中 " in which the user chats with one other
// user. It shows the peer's face, name, id, level title, address and place (as far as the
// user's level shows them) and the program version his broadcast library reports; it asks the
// service about the peer while it has no usable address for him (at most three times). Texts go
// out through the service (BridgeChat) and show, with their headings, in the conversation pane
// (CChatSessionEdit) and the log pane (CChatLogEdit); texts from the peer come in through the
// main frame and the friends page. Ctrl+Enter in the input pane sends, Enter breaks the line. Its
// buttons add the peer as a friend, open his shared folders, show or hide the stored log and
// switch between both panes and the input pane alone.
//
// Closing the window (its close button, Escape, the desktop) appends the conversation to the
// peer's chat log and destroys the window; a log that cannot be written is reported. Links in
// the panes open only web addresses (http, https) through the desktop's opener. A message that
// arrives while the window is in the background asks the desktop for the user's attention, at
// most once in AttentionLimit::kGapMs, without holding the UI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/people/core/attention_limit.h"
#include "ui/people/core/chat_layout.h"
#include "ui/core/chat_session.h"
#include "ui/skin/color_button.h"
#include "ui/skin/link_rich_edit.h"
#include "ui/skin/skin_dialog.h"
#include "ui/people/chat_answers.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/people/chat_log_edit.h"
#include "ui/people/chat_session_edit.h"
#include "ui/views/people_opener.h"
#include "ui/views/view_context.h"

class CChatDlg : public CSkinDialog, public ChatWindow, private PeopleAnswerReceiver {
 public:
  // Made on the UI thread, not yet shown; it destroys itself when closed.
  CChatDlg(const ViewContext& context, PeopleAnswers& answers, FriendAdder& friends, const ChatPeer& peer);
  ~CChatDlg() override;

  // ChatWindow
  wxWindow* GetChatWindow() override { return this; }
  void OnIncomingMessage(const std::string& message) override;
  void ShowPendingMessages(const std::vector<std::string>& messages) override;
  void BringForward() override;

  // The buttons' commands.
  void Send();
  void AddPeerAsFriend();
  void BrowsePeer();
  void ToggleLog();
  void ToggleInputOnly();

  const ChatSession& Session() const { return session_; }
  uint32_t RequestId() const { return answers_ ? answers_->Id() : 0; }
  bool LogShown() const { return logShown_; }
  bool InputOnly() const { return inputOnly_; }
  // How often the window asked the desktop for attention.
  int AttentionRequests() const { return attentionRequests_; }
  CChatSessionEdit* ConversationPane() const { return conversation_; }
  CLinkRichEdit* InputPane() const { return input_; }
  CChatLogEdit* LogPane() const { return logPane_; }
  wxStaticText* InfoText() const { return info_; }
  wxStaticText* VersionText() const { return version_; }
  CColorButton* SendButton() const { return send_; }
  CColorButton* LogButton() const { return logButton_; }
  CColorButton* ModeButton() const { return mode_; }
  CColorButton* AddFriendButton() const { return addFriend_; }
  CColorButton* BrowseButton() const { return browse_; }

 private:
  // PeopleAnswerReceiver
  void OnUserInfo(const std::vector<UserInfoItem>& users) override;
  void OnPeerVersion(const BrocastPeerInfo& peer) override;

  ChatViewer Viewer() const;
  void LoadPictures();
  void MakeControls();
  void LayOut();
  void UpdatePeerInfoText();
  void AskVersion();
  // The line at the end of the conversation and log panes, and in the conversation's record.
  void AppendLine(const std::string& line);
  void AskForAttention();
  void OnInputKey(wxKeyEvent& event);
  void OnLink(wxTextUrlEvent& event);
  void OnClose(wxCloseEvent& event);

  const ViewContext& context_;
  FriendAdder& friends_;
  ChatSession session_;
  std::unique_ptr<PeopleAnswers::Registration> answers_;
  AttentionLimit attention_;
  int attentionRequests_ = 0;
  bool logShown_ = false;
  bool inputOnly_ = false;
  bool closed_ = false;
  std::string logPath_;

  CSkinBitmap addFriendOut_, addFriendIn_, browseOut_, browseIn_, logOut_, logIn_, sendOut_, sendIn_;
  CSkinBitmap twoPaneOut_, twoPaneIn_, inputOnlyOut_, inputOnlyIn_;
  wxStaticBitmap* face_ = nullptr;
  wxStaticText* info_ = nullptr;
  wxStaticText* version_ = nullptr;
  CColorButton* addFriend_ = nullptr;
  CColorButton* browse_ = nullptr;
  CColorButton* logButton_ = nullptr;
  CColorButton* mode_ = nullptr;
  CColorButton* send_ = nullptr;
  CChatSessionEdit* conversation_ = nullptr;
  CLinkRichEdit* input_ = nullptr;
  CChatLogEdit* logPane_ = nullptr;
};
