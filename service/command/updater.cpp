#include "service/command/updater.h"

Updater* g_updater = nullptr;

void Updater::Start() {}
