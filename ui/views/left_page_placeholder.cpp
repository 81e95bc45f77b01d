#include "ui/views/left_page_placeholder.h"

#include <wx/dcbuffer.h>

#include "ui/views/skin_view.h"

CLeftPagePlaceholder::CLeftPagePlaceholder(wxWindow* parent, ViewContext& context, SkinColorEntry colour)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), context_(context), colour_(colour) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ViewColour(context_.skin.Colors()[colour_])));
    dc.Clear();
  });
}
