// VornSvr: the background service. Its command-line arguments are not used.

#include <cstdlib>

#include "common/log.h"
#include "platform/program_dir.h"
#include "service/app/service.h"

int main() {
  // The program folder by its one canonical name, taken before the service enters it: a relative
  // $VORN_HOME would name another folder from inside.
  if (!platform::SettleProgramHome()) {
    LogErrorFormat(
        "VornSvr: the program folder cannot be used: VORN_HOME=%s is named from the working folder, which "
        "cannot be read\n",
        std::getenv("VORN_HOME"));
    return 1;
  }
  return Service(platform::ProgramDirNative()).Run();
}
