#include "form_layout.h"

#include <algorithm>

namespace velmora::ui::form {
namespace {

// A label widened for its text keeps as much room to the window's right
// edge as the labels keep to its left one.
constexpr int kLabelMargin = 8;

}  // namespace

int Scaled(int pixels, int dpi) { return (pixels * dpi + kDesignDpi / 2) / kDesignDpi; }

Layout LayOut(const std::array<Box, kControlCount>& text_sizes, int dpi) {
  Layout layout;
  layout.client_width = Scaled(kClientWidth, dpi);
  layout.client_height = Scaled(kClientHeight, dpi);
  for (int i = 0; i < kControlCount; ++i) {
    const Control& design = kControls[i];
    Box& box = layout.controls[i];
    box = {Scaled(design.left, dpi), Scaled(design.top, dpi), Scaled(design.width, dpi), Scaled(design.height, dpi)};
    if (design.kind != Kind::kLabel) continue;
    box.width = std::max(box.width, text_sizes[i].width);
    box.height = std::max(box.height, text_sizes[i].height);
    layout.client_width = std::max(layout.client_width, box.left + box.width + Scaled(kLabelMargin, dpi));
  }
  const int wider = layout.client_width - Scaled(kClientWidth, dpi);
  for (int i = 0; i < kControlCount; ++i) {
    switch (kControls[i].anchors) {
      case Anchors::kLeftTop: break;
      case Anchors::kLeftTopRight: layout.controls[i].width += wider; break;
      case Anchors::kTopRight:
      case Anchors::kRightBottom: layout.controls[i].left += wider; break;
    }
  }
  return layout;
}

}  // namespace velmora::ui::form
