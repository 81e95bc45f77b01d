#pragma once
// How a skinned tree draws: one line (the dotted lines to its parent and siblings, the open/close
// box, the picture, the label on the selection's colours) and the picture of a dragged node. It
// draws from what the tree hands it for one paint and keeps nothing between paints.

#include <wx/dc.h>
#include <wx/imaglist.h>

#include "ui/core/skin_colors.h"
#include "ui/skin/core/tree_layout.h"
#include "ui/core/tree_model.h"
#include "ui/skin/skin_tree_pictures.h"

// What one paint of the tree draws with.
struct SkinTreeLook {
  const TreeModel& model;
  const TreeMetrics& metrics;
  const SkinTreePictures& pictures;
  wxImageList* images;  // the page's pictures by a node's image; null: the skin's for every node
  const SkinColorTable& colors;
  int backgroundEntry;  // the colour entry the tree is drawn on
  int textHeight;
  bool focused;
};

class SkinTreePainter {
 public:
  explicit SkinTreePainter(const SkinTreeLook& look);

  // Draws the line shown at index; labelWidth is its label's text width. Returns where its
  // label ends, in content coordinates, with the room the sideways range keeps after it.
  int DrawLine(wxDC& dc, const TreeLayout& layout, int index, const TreeLine& line, int labelWidth) const;
  // The dragged node's picture and label, held by the hot spot at the mouse, on a pale plate.
  void DrawDragImage(wxDC& dc, TreeNodeId dragged, const wxPoint& mouse) const;

 private:
  struct Place;
  // The picture of a node: null to draw the page's picture of its image, wxNullBitmap for none.
  const wxBitmap* PictureOf(TreeNodeId node, const TreeLine& line) const;
  void DrawConnectors(wxDC& dc, const Place& place) const;
  void DrawButton(wxDC& dc, const Place& place) const;
  void DrawPicture(wxDC& dc, const Place& place) const;
  void DrawLabel(wxDC& dc, const Place& place) const;

  const SkinTreeLook look_;
  const wxColour background_;
  const wxColour text_;
  const wxColour rule_;
};
