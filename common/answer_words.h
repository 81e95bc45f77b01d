#pragma once
// The words of the service's answers to the desktop program, as the command words are in
// command_words.h: the "Cmd" words of the answers and notices that are not the word of the
// command they answer, the kinds of relayed peer messages the bridge routes by, and the names of
// the elements that both the bridge and the desktop program read. The service writes them, the
// bridge routes by them and the desktop program reads them from this one list, so the three
// cannot drift apart. Words match exactly, letter case included.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/link_fields.h"

namespace answerword {

// Answers and notices whose word is not a command word.
inline constexpr char kFtpStatus[] = "FTPSTATUS";          // GETFTPSTATUS: the peers served now
inline constexpr char kQueueStatus[] = "QUEUESTATUS";      // GETQUEUESTATUS: the upload queue
inline constexpr char kDownloadState[] = "DOWNLOADSTATE";  // GETDOWNLOADSTATE: the tasks' states
inline constexpr char kSelfStatus[] = "SELFSTATUS";        // GETSELFSTATUS: the own state
inline constexpr char kStateList[] = "STATELIST";          // friends whose state changed
inline constexpr char kTaskOver[] = "TASKOVER";            // a download task ended
inline constexpr char kClose[] = "CLOSE";                  // the update asks the program to close
inline constexpr char kUpdated[] = "Updated";              // an update installed or refused

// The kinds of relayed peer messages ("MsgTp", or "MSGTYPE" of the older kind).
inline constexpr char kAckDir[] = "AckDir";
inline constexpr char kAckDescribe[] = "AckDescribe";
inline constexpr char kAckFriend[] = "AckFriend";
inline constexpr char kAckFileMd5[] = "AckFileMd5";
inline constexpr char kPunish[] = "Punish";
inline constexpr char kUnPunish[] = "UnPunish";
// A request to another peer that came back unanswered ("MSGTYPE" of the relay).
inline constexpr char kToServer[] = "ToSvr";

// A peer too busy to list a folder now answers its ReqDir with an AckDir whose SID is the
// request's with this bit set and whose listing's "RESULT" is kListingBusy: the asker asks again
// shortly. An asker that does not know this answer finds no request of that number and drops it.
inline constexpr uint32_t kListingBusySidBit = 0x80000000u;
inline constexpr char kListingBusy[] = "BUSY";

// Routed by the bridge, though no answer of the service carries them: the user addresses are
// never asked for, and a punishment comes relayed (kPunish).
inline constexpr char kUserAddresses[] = "REQUESTUSERADDR";
inline constexpr char kServerPunish[] = "PUNISH";

// Every answer word above that the bridge hands to the desktop program as a message of its own.
inline constexpr std::array<std::string_view, 7> kRoutedAnswers = {
    kFtpStatus, kQueueStatus, kDownloadState, kSelfStatus, kStateList, kTaskOver, kClose};

}  // namespace answerword

// The elements of the answers are named with those of the requests, in one list (link_fields.h).
namespace answerfield = linkfield;
