#pragma once
// The account commands of the desktop program.
//
// LOGIN first has the points earned so far registered under the account logged in until now
// (they stay with it), then stores the account it names ("Card" dropped, "UID", "Email", the
// encoded "Pwd") and logs in with it on the worker; a "UID" that is not a user id from 1 to 30,000,000 is refused with
// "输入的UID不合法" and changes nothing. The user id is stored as the plain decimal of the number
// read, never as the text received, because the friend files are named after it.
// REGISTER stores the new account's values and queues the registration. GETQUESTION,
// GETPASSWORD, UPDATEQA, CHANGEMYPASSWORD and CHANGEMYNAME queue their request with the
// user-server client, which answers later; the two question requests without a "UID" are refused
// at once under "Cmd" "FINDUSER" with "用户UID为空". Passwords are stored encoded with codec.

#include "common/text_codec.h"
#include "service/command/command_table.h"
#include "service/command/user_command_links.h"

void RegisterAccountCommands(CommandTable& table, StoredAccount& account, AccountLogin& login,
                             UserServerRequests& requests, const TextCodec& codec);
