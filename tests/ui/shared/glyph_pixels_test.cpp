#include "glyph_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmora::ui {
namespace {

// Each glyph in its colour where fully inked, and its disabled form the
// same shape in grey, at the design's size and at twice it.
TEST(GlyphPixels, ColouredAndGreyFormsOfOneShape) {
  for (const Glyph glyph : {Glyph::kOk, Glyph::kCancel}) {
    for (const int size : {18, 36}) {
      SCOPED_TRACE(size);
      const std::vector<std::uint32_t> coloured = GlyphPixels(glyph, size, false);
      const std::vector<std::uint32_t> grey = GlyphPixels(glyph, size, true);
      ASSERT_EQ(coloured.size(), static_cast<std::size_t>(size * size));
      int inked = 0;
      for (std::size_t k = 0; k < coloured.size(); ++k) {
        ASSERT_EQ(coloured[k] >> 24, grey[k] >> 24);
        const std::uint32_t r = grey[k] >> 16 & 0xFF, g = grey[k] >> 8 & 0xFF, b = grey[k] & 0xFF;
        ASSERT_TRUE(r == g && g == b);
        ASSERT_LE(r, grey[k] >> 24);  // premultiplied
        if (coloured[k] >> 24 == 255) {
          ++inked;
          const std::uint32_t cr = coloured[k] >> 16 & 0xFF, cg = coloured[k] >> 8 & 0xFF;
          EXPECT_TRUE(glyph == Glyph::kOk ? cg > cr : cr > cg);  // a green check, a red cross
        }
      }
      // A stroke 3/18 of the size wide covers a good part of the square, but not all of it.
      EXPECT_GT(inked, size * size / 12);
      EXPECT_LT(inked, size * size / 2);
      EXPECT_EQ(coloured.front(), 0u);  // the corners stay clear
      EXPECT_EQ(coloured.back() >> 24, 0u);
    }
  }
}

}  // namespace
}  // namespace velmora::ui
