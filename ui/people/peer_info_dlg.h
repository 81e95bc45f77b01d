#pragma once
// CPeerInfoDlg: the small modeless pop-up "系统消息" that tells the user that another user added
// them as a friend. It shows the notice ("[<id>] ...") and offers to add that user in return
// (into the default group as "新添好友", then the service is told), to ask the service for the
// user's information (shown in a box when it comes: name, id, the address with its last two
// fields hidden, whether the user is behind a gateway) and to close. Each pop-up stands alone
// (no owner), lives until it is closed or the user is added, and then destroys itself; several
// may be open. An answer for a pop-up that has gone is dropped.
//
// The request goes out through the bridge under the pop-up's request id in the answer registry,
// and the main window's routes hand the answer back by that id while the pop-up is open.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/stattext.h>

#include "common/user_id.h"
#include "ui/core/reply_records.h"
#include "ui/link/answer_registry.h"
#include "ui/people/people_context.h"
#include "ui/people/people_link.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"

class CPeerInfoDlg : public CSkinDialog, private AnswerReceiver {
 public:
  // caption: drawn in the frame ("有人加你为好友啦！"); notice: the text shown and the other user's
  // id. Made hidden; Show() it.
  CPeerInfoDlg(const PeopleContext& view, PeopleLink& link, const std::string& caption, const std::string& notice);

  // Allocates one, centres and shows it; it deletes itself when closed.
  static CPeerInfoDlg* Open(const PeopleContext& view, PeopleLink& link, const std::string& caption,
                            const std::string& notice);

  UserId PeerId() const { return peerId_; }
  // The id its information request carries (0: none could be made).
  uint32_t RequestId() const { return ticket_.Id(); }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* AddButton() const { return add_; }
  CColorButton* InfoButton() const { return info_; }
  wxStaticText* WaitHint() const { return wait_; }

  // The answer to an information request: the first user's information in a box, shown once
  // the answer's handler has returned.
  void ShowInformation(const std::vector<UserInfoItem>& users);

 private:
  void OnAdd();
  void OnInfo();
  void OnUserInfo(const std::vector<UserInfoItem>& users) override { ShowInformation(users); }

  PeopleContext view_;
  PeopleLink& link_;
  const UserId peerId_;
  CSkinBitmap okOut_, okIn_, addOut_, addIn_, infoOut_, infoIn_;
  CColorButton* ok_ = nullptr;
  CColorButton* add_ = nullptr;
  CColorButton* info_ = nullptr;
  wxStaticText* wait_ = nullptr;
  AnswerRegistry::Ticket ticket_;  // last: ends the registration before the rest goes
};
