#pragma once
// Sanitizer suppressions for processes that run the toolkit (GTK through wxWidgets): memory its
// libraries keep until the process ends, and the races ThreadSanitizer sees inside their own,
// uninstrumented threads (fontconfig's loader, GLib's workers). Reports from our code stay on.

namespace testsupport {

inline constexpr const char kToolkitLeakSuppressions[] =
    "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
    "leak:libfontconfig.so\nleak:libpango\nleak:libcairo.so\nleak:libharfbuzz.so\nleak:libatk\nleak:libwx_\n"
    "leak:libX11.so\nleak:libdbus\nleak:libgdk_pixbuf\nleak:libjavascriptcoregtk\nleak:libwebkit2gtk\n";

inline constexpr const char kToolkitRaceSuppressions[] =
    "race:libfontconfig.so\nrace:libglib-2.0.so\nrace:libgobject-2.0.so\nrace:libgio-2.0.so\nrace:libgtk-3.so\n"
    "race:libgdk-3.so\nrace:libpango\nrace:libcairo.so\nrace:libpixman\nrace:libharfbuzz.so\nrace:libdbus\n"
    "race:libatk\nrace:libgdk_pixbuf\nrace:libX11.so\nrace:libxcb.so\nrace:libfreetype.so\n"
    "deadlock:libglib-2.0.so\ndeadlock:libfontconfig.so\nrace:libjavascriptcoregtk\nrace:libwebkit2gtk\n";

}  // namespace testsupport
