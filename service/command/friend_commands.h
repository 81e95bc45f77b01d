#pragma once
// The friend commands. ADDFRIEND and DELFRIEND make the service take over a change the desktop
// program has made to "Doc/Friends.txt" (logged, uploaded, told to the heartbeat server and to a
// new friend) and answer once all of it is done; GETFRIENDDESC, GETFRIENDFRIENDS and GETFRIENDNAME
// answer from the friend store's caches (GETFRIENDNAME with the word "GETFRIENDFRIENDS", told apart
// by its "NAME" element). SYNCFRIENDS (no answer) makes the service take over a change of the
// file's groups, so that its next start does not bring the old groups back. Every answer copies
// "SID" when the request holds one; a "UID" that is not a user id (1..30,000,000) is answered
// "Err" "用户UID不合法" and changes nothing.

#include "service/command/command_table.h"

class FriendList;

void RegisterFriendCommands(CommandTable& table, FriendList& friends);
