// VornSvr: the background service. Its command-line arguments are not used.

#include "service/foundation/service_startup.h"

int main() { return RunService(); }
