// The desktop program Vorn.

#include <cstdlib>

#include <wx/app.h>

#include "ui/app/vorn_app.h"

wxIMPLEMENT_APP_NO_MAIN(CVornApp);

int main(int argc, char** argv) {
  // Border-less windows are placed and sized by the program, which GTK allows on X11 only.
  ::setenv("GDK_BACKEND", "x11", 0);
  return wxEntry(argc, argv);
}
