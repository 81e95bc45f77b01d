/*
 * Keeps the status list's rows in step with the service's answers and supplies its columns, user
 * ids and menu. Update turns an answer's items into records tagged with a kind and a per-user
 * entry number, and IdOf makes of these the identity by which the record list tells its rows
 * apart. The id queries read the same list back, while the menu depends only on the two flags it
 * is given.
 */
#include "ui/views/core/upload_rows.h"

#include <unordered_map>

#include "common/gbk_text.h"

namespace {

UploadRows::Rows::Columns Columns() {
  // Titles and widths of the status list; the state and begin time sort as integers.
  return {
      {GBK(" 连接状态 "), 70, kSortInteger, [](const UploadRow& r) { return UploadRows::KindText(r.kind); }},
      {GBK(" Vorn ID "), 60, kSortText, [](const UploadRow& r) { return ToString(r.item.uid); }},
      {GBK(" IP "), 110, kSortText, [](const UploadRow& r) { return r.item.ip; }},
      {GBK(" 下载的文件名 "), 160, kSortText, [](const UploadRow& r) { return r.item.fileName; }},
      {GBK(" 连接时间 "), 80, kSortText, [](const UploadRow& r) { return r.item.connectTime; }},
      {GBK(" 开始时间 "), 80, kSortInteger, [](const UploadRow& r) { return r.item.beginTime; }},
      {GBK(" 速度 "), 80, kSortText, [](const UploadRow& r) { return r.item.speed; }},
      {GBK("下载总大小"), 80, kSortText,
       [](const UploadRow& r) { return r.kind == UploadRows::kQueued ? std::string() : r.item.uploaded; }},
  };
}

// File name, speed and the other shown values stay out of the identity, so they may change between
// answers without the row counting as a new one.
UploadRowId IdOf(const UploadRow& row) { return {row.kind, row.item.uid, row.entry}; }

}  // namespace

UploadRows::UploadRows(ListModel& model) : rows_(model, Columns(), IdOf) {}

std::string UploadRows::KindText(int kind) { return kind == kQueued ? GBK("排队") : GBK("下载"); }

void UploadRows::Update(const std::vector<UploadItem>& items, int kind) {
  // Folds every kind other than kQueued into kServing, so that the records and the predicate below
  // agree on one value.
  const int rowKind = kind == kQueued ? kQueued : kServing;
  std::vector<UploadRow> records;
  records.reserve(items.size());
  std::unordered_map<UserId, uint32_t> entries;
  // The post-increment numbers each user's items from 0 in the order of the answer: uids 7, 9, 7
  // get entries 0, 0, 1. Without it both rows of user 7 would have the same id.
  for (const UploadItem& item : items) records.push_back({rowKind, entries[item.uid]++, item});
  // The predicate confines the replacement to this kind, so an empty answer clears its rows and
  // leaves the others.
  rows_.ReplaceWhere([rowKind](const UploadRow& row) { return row.kind == rowKind; }, records);
}

// A user with two selected rows comes out twice; duplicates are left to the caller.
std::vector<UserId> UploadRows::SelectedUids() const {
  std::vector<UserId> uids;
  for (const UploadRowId& id : rows_.SelectedIds()) uids.push_back(id.uid);
  return uids;
}

std::vector<UserId> UploadRows::AllUids() const {
  std::vector<UserId> uids;
  for (int row = 0; row < rows_.Model().RowCount(); ++row) uids.push_back(rows_.RecordAt(row)->item.uid);
  return uids;
}

PopupMenuModel UploadRows::ContextMenu(bool hasSelection, bool hasRows) {
  PopupMenuModel menu;
  menu.AddCommand(kMessageAll, GBK("给所有人发送消息"));
  menu.AddCommand(kSendMessage, GBK("发送消息"));
  menu.AddCommand(kBrowseSite, GBK("浏览站点"));
  menu.AddCommand(kAddFriend, GBK("添加好友"));
  menu.AddSeparator();
  menu.AddCommand(kLimitSpeed, GBK("限制速度"));
  menu.AddCommand(kKillConnection, GBK("中断连接"));
  menu.AddCommand(kDenyUser, GBK("阻挡用户"));
  menu.AddCommand(kKillAll, GBK("中断所有连接"));
  menu.AddSeparator();
  menu.AddCommand(kQueueKick, GBK("中断该排队者"));
  menu.AddCommand(kQueueUp, GBK("提升该排队者位置"));
  menu.AddCommand(kQueueDown, GBK("降低该排队者位置"));
  menu.AddSeparator();
  menu.AddCommand(kServedLog, GBK("被下载日志"));
  menu.AddCommand(kServiceSettings, GBK("共享服务设置"));
  menu.AddSeparator();
  menu.AddCommand(kRefreshStatus, GBK("刷新状态列表"));
  if (!hasSelection) {
    for (int id : {kMessageAll, kSendMessage, kBrowseSite, kAddFriend, kLimitSpeed, kKillConnection, kDenyUser,
                   kQueueKick, kQueueUp, kQueueDown})
      menu.SetEnabled(id, false);
    // hasRows matters only here, since a selection implies at least one row.
    if (!hasRows) menu.SetEnabled(kKillAll, false);
  }
  return menu;
}
