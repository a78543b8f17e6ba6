#include "form_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace velmora::ui::form {

void PrintTo(const Box& box, std::ostream* out) {
  *out << box.width << "x" << box.height << " at " << box.left << "," << box.top;
}

namespace {

int Index(std::string_view name) { return static_cast<int>(Lookup(name) - kControls); }

// Text sizes with the given label's width (and height) set, the others
// none.
std::array<Box, kControlCount> Needing(std::string_view label, int width, int height = 0) {
  std::array<Box, kControlCount> sizes{};
  sizes[Index(label)] = {0, 0, width, height};
  return sizes;
}

// Where every text fits its designed width, the layout is the form's own,
// scaled as a whole.
TEST(LayOut, TheFormsOwnWhereEveryTextFits) {
  for (const int dpi : {96, 120, 144}) {
    SCOPED_TRACE(dpi);
    std::array<Box, kControlCount> fitting{};
    for (int i = 0; i < kControlCount; ++i) fitting[i] = {0, 0, Scaled(kControls[i].width, dpi), 0};
    for (const auto& sizes : {std::array<Box, kControlCount>{}, fitting}) {
      const Layout layout = LayOut(sizes, dpi);
      EXPECT_EQ(layout.client_width, Scaled(kClientWidth, dpi));
      EXPECT_EQ(layout.client_height, Scaled(kClientHeight, dpi));
      for (int i = 0; i < kControlCount; ++i) {
        SCOPED_TRACE(kControls[i].name);
        const Control& design = kControls[i];
        EXPECT_EQ(layout.controls[i], (Box{Scaled(design.left, dpi), Scaled(design.top, dpi), Scaled(design.width, dpi),
                                           Scaled(design.height, dpi)}));
      }
    }
  }
  EXPECT_EQ(Scaled(351, 144), 527);
  EXPECT_EQ(Scaled(57, 120), 71);  // 71.25
  EXPECT_EQ(Scaled(22, 120), 28);  // 27.5, rounded up as MulDiv does
}

// A label whose text is wider than designed grows; only where it would come
// nearer to the window's right edge than the labels are to its left one
// does the window grow, and the controls anchored to the right move with
// that edge (the fields stretch).
TEST(LayOut, WiderForATextThatWouldBeCut) {
  struct Row {
    const char* name;
    const char* label;
    int needed;
    int dpi;
    int label_width;
    int client_width;
  };
  const Row rows[] = {
      {"a little wider, still inside", "lblSrcFile", 200, 96, 200, 351},
      {"up to the margin", "Label1", 335, 96, 335, 351},
      {"one pixel into the margin", "Label1", 336, 96, 336, 352},
      {"as a face without proportional kana draws it", "Label1", 360, 96, 360, 376},
      {"the same at 144 dpi", "Label1", 540, 144, 540, 564},
      {"another label reaching the edge", "lblDstFile", 400, 96, 400, 416},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Layout layout = LayOut(Needing(row.label, row.needed), row.dpi);
    const Layout designed = LayOut({}, row.dpi);
    const int wider = row.client_width - designed.client_width;
    EXPECT_EQ(layout.client_width, row.client_width);
    EXPECT_EQ(layout.client_height, designed.client_height);
    for (int i = 0; i < kControlCount; ++i) {
      const Control& design = kControls[i];
      SCOPED_TRACE(design.name);
      Box expected = designed.controls[i];
      if (design.name == std::string_view(row.label)) expected.width = row.label_width;
      if (design.anchors == Anchors::kLeftTopRight) expected.width += wider;
      if (design.anchors == Anchors::kTopRight || design.anchors == Anchors::kRightBottom) expected.left += wider;
      EXPECT_EQ(layout.controls[i], expected);
    }
  }
}

TEST(LayOut, TallerForATallerText) {
  const Layout layout = LayOut(Needing("Label2", 0, 15));
  EXPECT_EQ(layout.controls[Index("Label2")], (Box{8, 32, 237, 15}));
  EXPECT_EQ(layout.client_height, kClientHeight);
}

}  // namespace
}  // namespace velmora::ui::form
