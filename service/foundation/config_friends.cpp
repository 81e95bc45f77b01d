// The friend-file operations of the settings store (filled in with the friend store).

#include "service/foundation/config_store.h"

void ConfigStore::LoadFriends() {}
