#include "service/command/updater.h"

void Updater::Start() {}

void Updater::Stop() {}

bool Updater::NewVersionUnannounced() const { return false; }
