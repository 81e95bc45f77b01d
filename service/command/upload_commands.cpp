/*
 * Fills the command table with the handlers that control uploads and report on them. The five
 * control commands take the user id from the command text, pass it to the session or queue
 * interface and leave the reply unused. The two status commands fetch rows of one shared type,
 * turn each row into an item element and send a single answer built around the item list. A row
 * reads differently in the two lists, because a waiting peer has a place and a level where a
 * session has a connected time and a speed.
 */
#include "service/command/upload_commands.h"

#include <cstdint>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/link_fields.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/command/upload_status_text.h"

using namespace svcxml;

namespace {

// A missing or non-numeric id comes out as 0 and is handed on as it is; the handlers below add no
// check of their own.
uint32_t RequestUid(const std::string& command) { return StringToUInt(XmlGetValue(command, linkfield::kUid)); }

std::string SessionItem(const UploadStatusItem& row) {
  return XmlMakeElement(linkfield::kUid, UIntToPaddedString(row.userId)) + XmlMakeElement(linkfield::kIp, row.address) +
         XmlMakeElement(linkfield::kFileName, row.fileName) +
         XmlMakeElement(linkfield::kBeginTime, ClockTimeText(static_cast<time_t>(row.startTime))) +
         XmlMakeElement(linkfield::kConnectTime, ConnectTimeText(row.connectSeconds)) +
         XmlMakeElement(linkfield::kSpeed, SpeedText(row.speed)) +
         XmlMakeElement(linkfield::kUpSize, UIntToString(row.sizeKB));
}

// Reuses the element names of a session item with other contents: the connect-time element carries
// the place, the speed element carries the level, the file name stays empty and no size is sent.
// Place 3 gives "排队中(3)..." where a session shows a time such as "00:05:10".
std::string QueueItem(const UploadStatusItem& row, uint32_t place) {
  return XmlMakeElement(linkfield::kUid, UIntToPaddedString(row.userId)) + XmlMakeElement(linkfield::kIp, row.address) +
         XmlMakeElement(linkfield::kFileName, "") +
         XmlMakeElement(linkfield::kBeginTime, ClockTimeText(static_cast<time_t>(row.startTime))) +
         XmlMakeElement(linkfield::kConnectTime, QueuePlaceText(place)) +
         XmlMakeElement(linkfield::kSpeed, LevelText(static_cast<int32_t>(row.level)));
}

// The "ITEMS" element of the rows that list gives; a failure keeps the items formatted before it.
template <typename List, typename Format>
std::string Items(List list, Format format) {
  // Declared outside the try block so that the return after the handler still sees what was
  // appended. When list() itself throws, the answer holds an empty items element.
  std::string items;
  try {
    const std::vector<UploadStatusItem> rows = list();
    // Places count from 1, so the row at index 0 is formatted with place 1; the order of the rows
    // is therefore the order of the queue shown.
    for (size_t i = 0; i < rows.size(); ++i)
      items += XmlMakeElement(linkfield::kItem, format(rows[i], static_cast<uint32_t>(i + 1)));
  } catch (const std::exception& e) {
    LogPrintf("AdminSession: the serving status failed: %s", e.what());
  }
  return XmlMakeElement(linkfield::kItems, items);
}

}  // namespace

// The handlers keep references to sessions and queue, so both objects must outlive the table's use
// of them.
void RegisterUploadCommands(CommandTable& table, UploadSessionControl& sessions, UploadQueueControl& queue) {
  table.Register(cmdword::kQueueUp,
                 [&queue](const std::string& command, CommandReply&) { queue.MoveToFront(RequestUid(command)); });
  table.Register(cmdword::kQueueDown,
                 [&queue](const std::string& command, CommandReply&) { queue.MoveToBack(RequestUid(command)); });
  table.Register(cmdword::kQueueKick,
                 [&queue](const std::string& command, CommandReply&) { queue.Kick(RequestUid(command)); });
  table.Register(cmdword::kKillUser, [&sessions](const std::string& command, CommandReply&) {
    // The seconds the user chose: the peer may not download from this user for that long.
    sessions.DenyUser(RequestUid(command), StringToInt(XmlGetValue(command, linkfield::kSeconds)));
  });
  table.Register(cmdword::kLimitSpeed, [&sessions](const std::string& command, CommandReply&) {
    // A session is never left with a limit of 0: such a request changes nothing.
    const uint32_t limit = StringToUInt(XmlGetValue(command, linkfield::kBytesPerSecond));
    if (limit != 0) sessions.SetUserSpeedLimit(RequestUid(command), limit);
  });
  table.Register(cmdword::kGetFtpStatus, [&sessions](const std::string& command, CommandReply& reply) {
    // Capturing by reference is enough here because Items calls the function before it returns.
    // The formatter drops the place, which has no meaning for a session.
    const std::string items = Items([&] { return sessions.ListSessions(); },
                                    [](const UploadStatusItem& row, uint32_t) { return SessionItem(row); });
    reply.Send(SidElement(command) + XmlMakeElement(answerfield::kCmd, answerword::kFtpStatus) + items);
  });
  table.Register(cmdword::kGetQueueStatus, [&queue](const std::string& command, CommandReply& reply) {
    const std::string items = Items([&] { return queue.ListEntries(); }, QueueItem);
    // The command word comes before the session id here, the reverse of the session answer above.
    std::string answer = XmlMakeElement(answerfield::kCmd, answerword::kQueueStatus);
    answer += SentSidElement(command);
    reply.Send(answer + items);
  });
}
