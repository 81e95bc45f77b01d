#pragma once
// The rows of the service status page, bound to the records of the service's status answers: one
// row per peer connection, the peers served now ("下载") and those waiting in the upload queue
// ("排队"). Each answer replaces the rows of its kind and leaves the other kind's: a row of a peer
// that is listed again is updated in place (its selection and place hold), rows of peers no
// longer listed go, new ones come at the end or where the sort in force puts them. A peer listed
// twice in one answer (two files) has two rows: a row is named by its kind, the peer's user id
// and which of that peer's entries in the answer it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/record_list.h"
#include "ui/core/reply_records.h"

struct UploadRow {
  int kind = 0;  // UploadRows::kServing or kQueued
  uint32_t entry = 0;
  UploadItem item;
};

struct UploadRowId {
  int kind = 0;
  UserId uid;
  uint32_t entry = 0;
  bool operator==(const UploadRowId&) const = default;
};

struct UploadRowIdHash {
  size_t operator()(const UploadRowId& id) const {
    return (size_t{id.uid.value()} * 1000003u) ^ (size_t{id.entry} << 1) ^ static_cast<size_t>(id.kind);
  }
};

class UploadRows {
 public:
  // Commands of the status list's menu.
  enum Command : int {
    kMessageAll = 32832,
    kSendMessage = 32833,
    kBrowseSite = 32834,
    kAddFriend = 32831,
    kLimitSpeed = 32835,
    kKillConnection = 32836,
    kDenyUser = 32837,
    kKillAll = 32883,
    kQueueKick = 32838,
    kQueueUp = 32839,
    kQueueDown = 32840,
    kServedLog = 32841,
    kServiceSettings = 32842,
    kRefreshStatus = 32843,
  };
  static constexpr int kServing = 0;
  static constexpr int kQueued = 1;
  using Rows = RecordList<UploadRow, UploadRowId, UploadRowIdHash>;

  // Puts the columns into the model (which has none yet).
  explicit UploadRows(ListModel& model);

  // The items of one status answer: kind 1 the upload queue, any other the peers served now.
  void Update(const std::vector<UploadItem>& items, int kind);

  Rows& Records() { return rows_; }
  const Rows& Records() const { return rows_; }
  // The user ids of the selected rows, in the order they show; of all rows, first row first.
  std::vector<UserId> SelectedUids() const;
  std::vector<UserId> AllUids() const;

  // The menu: without a selection the commands on chosen peers are grayed, and cutting every
  // connection too when there are no rows.
  static PopupMenuModel ContextMenu(bool hasSelection, bool hasRows);

  // A row's state text: "排队" for a queued peer, "下载" for one served now.
  static std::string KindText(int kind);

 private:
  Rows rows_;
};
