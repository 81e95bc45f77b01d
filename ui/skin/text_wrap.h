#pragma once
// Breaking a text into lines that fit a width, for labels that draw their own text: lines break
// at blanks, and anywhere between two Chinese characters (which have no blanks between words);
// a word wider than the line is broken where it no longer fits.

#include <vector>

#include <wx/dc.h>
#include <wx/string.h>

std::vector<wxString> WrapText(const wxDC& dc, const wxString& text, int width);
