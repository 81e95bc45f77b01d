#pragma once
// The toolkit border of the system's texts: GBK strings become wxString (UTF-8 inside) when
// they are shown, and texts from the toolkit become GBK again.

#include <string>
#include <string_view>

#include <wx/string.h>

// A GBK text for the toolkit; bytes that are not GBK show as replacement characters.
wxString ToWx(std::string_view gbk);
// A toolkit text as GBK. False (out untouched) when it holds a character GBK cannot write.
bool FromWx(const wxString& text, std::string& gbk);
