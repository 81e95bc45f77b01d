#pragma once
// The friends change log ("Doc/<UID>-ud-Friends.txt"): one entry per friend added ("adding") or
// removed ("deling"), each holding the time of the change ("time", seconds since 1970) and the
// friend's user id ("uid") as its writer gave it; and the lines it is uploaded as: time, "+" or
// "-", user id, CR LF.

#include <cstdint>
#include <string>

enum class FriendChange { kAdding, kDeling };

// XmlMakeElement(kind, XmlMakeElement("time", T) + XmlMakeElement("uid", U)).
std::string MakeFriendsLogEntry(FriendChange change, int64_t time, const std::string& uidText);

// One line per entry, in the log's order: the values of its children, the first followed by "+"
// for "adding" or "-" for "deling" (no sign for another tag), then CR LF.
std::string FriendsLogUploadText(const std::string& log);

// The log without the leading entries that an upload the log server confirmed carried: the
// longest run of leading entries whose lines end the confirmed text. Entries written after that
// upload was made stay for the next one.
std::string RemoveConfirmedEntries(const std::string& log, const std::string& confirmedUpload);
