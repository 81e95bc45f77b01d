#pragma once
// The share commands: ADDSHAREPATH shares a local folder under a name, SETROOT sets the share
// root, REMOVESHAREPATH ends a share. ADDSHAREPATH and SETROOT answer "Err" instead of "Success"
// when the folder does not exist (or the name is taken by another folder), and then change
// nothing.

#include "service/command/command_table.h"

class ShareManager;

void RegisterShareCommands(CommandTable& table, ShareManager& shares);
