// VornSvr: the background service. Its command-line arguments are not used.

#include "platform/program_dir.h"
#include "service/app/service.h"

int main() { return Service(platform::ProgramDirNative()).Run(); }
