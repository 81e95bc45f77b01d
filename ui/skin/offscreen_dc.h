#pragma once
// COffscreenDC: what the owner-drawn controls paint through, so that a whole window appears in
// one step and never flickers: a buffered paint DC over the window's client area. On GTK 3 the
// toolkit double-buffers every paint itself, and this is a plain paint DC into that buffer.

#include <wx/dcbuffer.h>

using COffscreenDC = wxAutoBufferedPaintDC;
