// The dialog's layout for the font it got: the form's places and sizes,
// scaled to the screen's resolution, with a label made wide enough for its
// text where the font that stands in for the form's draws it wider than
// designed, and the window made wider where such a label would reach its
// edge; the controls then keep their distances to the edges they are
// anchored to. Where every text fits, the layout is the form's own.
#pragma once

#include <array>

#include "form_design.h"

namespace velmora::ui::form {

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct Layout {
  int client_width = 0;
  int client_height = 0;
  std::array<Box, kControlCount> controls;  // in the order of kControls
};

// Design pixels at `dpi` pixels per inch, rounded to the nearest pixel.
int Scaled(int pixels, int dpi);

// `text_sizes`: for each control in the order of kControls, the width and
// height its text takes in the window's font at this resolution (only the
// labels' are read).
Layout LayOut(const std::array<Box, kControlCount>& text_sizes, int dpi = kDesignDpi);

}  // namespace velmora::ui::form
