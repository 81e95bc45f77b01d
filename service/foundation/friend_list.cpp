#include "service/foundation/friend_list.h"

FriendList* g_friendList = nullptr;
