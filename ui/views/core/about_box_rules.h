#pragma once
// The About box's decisions: its height and where its OK button stands, the texts it shows (the
// version line, the lines about the maker and the credits), and the key combination that opens
// the administrators' content-check console: offered only to a logged-in user whom the server
// reported as an administrator (the service and the servers still check every administrative
// command themselves).

#include <string>

#include "ui/core/pixel_rect.h"
#include "ui/core/vorn_app_state.h"

// The box is cut to this height whatever its template says; the credits below it do not show.
inline constexpr int kAboutBoxHeight = 215;
// The template's size and the credits control's place, in dialog units.
inline constexpr PixelSize kAboutTemplateUnits{261, 248};
inline constexpr PixelRect kAboutCreditsUnits{8, 136, 8 + 244, 136 + 90};

// The box's place on a desktop: centred by the template's size, then cut to kAboutBoxHeight.
PixelRect AboutBoxRect(PixelSize desktop, PixelSize templateSize);
// The OK button's top-left corner: its right edge 30 pixels inside the client area's right edge,
// its bottom edge at 180.
PixelPoint AboutOkButtonPosition(int clientWidth, PixelSize okSize);

// A key pressed while the box has the keyboard: the letter ('A' to 'Z', 0 for none) or the
// function key (1 to 24, 0 for none), and whether Ctrl was held.
struct AboutKeyPress {
  char letter = 0;
  int functionKey = 0;
  bool ctrl = false;
};
// Ctrl with K or with F11.
bool IsConsoleKey(const AboutKeyPress& press);
// The console is offered to a logged-in user the server reported as an administrator.
bool OffersContentCheckConsole(const VornAppState& state);

enum class AfterConsole { ShowAboutAgain, CloseAbout };
// The console ended: with Cancel the box comes back; otherwise its modal run ends without
// showing it again (also while the program closes, which could not finish under a box that
// waits hidden).
AfterConsole DecideAfterConsole(bool consoleCancelled);

// The texts (GBK): the product, its edition and release date; three lines about the maker; one
// more line about the maker; the credits (a line starting with a tab is a heading, one starting
// with a carriage return a name).
std::string AboutVersionLine();
std::string AboutMakerLines();
std::string AboutMakerLine();
std::string AboutCreditsText();
