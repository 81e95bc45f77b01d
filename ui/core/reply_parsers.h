#pragma once
// Turns the tagged-element answers that reach the desktop program into the records of
// reply_records.h. No parser fails: a missing list is an empty list, a missing text an empty
// text, a missing or unreadable number 0 (or the record's default where noted). Any input, short,
// cut or huge, is read without overreading.

#include <string>
#include <vector>

#include "ui/core/reply_records.h"

// "ONLINESTATE", "NICKNAME", "UID", "IP" (a number, shown dotted), "SERVERPORT", "LEVEL",
// "ACCOUNT", "LOGINWAY", "SearchCGI", "Md5SearchCGI", and "ADMIN" (1: an administrator).
SelfStatusInfo ParseSelfStatus(const std::string& text);
// The "RI" children of "DirList", up to the first child of another name.
std::vector<DirListItem> ParseDirList(const std::string& text);
// Every child of "DSTATES" is one task; its host ids are the "HOSTUID" children of "HOSTUIDLIST"
// up to the first child of another name.
std::vector<DownloadStateItem> ParseDownloadStates(const std::string& text);
// Every child of "ITEMS" is one item; "UPSIZE" counts KiB.
std::vector<UploadItem> ParseUploadItems(const std::string& text);
// Every child of "InfoList" is one user whose id is the child's tag; elements that are missing or
// empty keep the record's defaults.
std::vector<UserInfoItem> ParseUserInfoList(const std::string& text);
// The "Item" children of "USERS" (other children are passed over); every element is read.
std::vector<UserInfoItem> ParseUserList(const std::string& text);
TaskOverInfo ParseTaskOver(const std::string& text);
// The relay's "UID"; "Statement", "Name", "FaceImage" from "Cnt" inside "MSG".
DescribeInfo ParseDescribe(const std::string& text);
// The relay's "UID"; "MsgTp", "Cnt", "Tm" from "MSG".
ChatMessageItem ParseChatMessage(const std::string& text);
PunishInfo ParsePunish(const std::string& text);
// One record per child of "Cnt" inside "MSG" (the child's tag is the friend's id), in order.
std::vector<FriendInfo> ParseAckFriend(const std::string& text);

// An address written as one decimal number whose top byte is its first part, as dotted text.
std::string AddressNumberText(const std::string& number);
