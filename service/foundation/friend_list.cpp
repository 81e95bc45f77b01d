#include "service/foundation/friend_list.h"
