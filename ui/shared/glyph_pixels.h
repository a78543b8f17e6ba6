// The OK and Cancel glyphs of the two command buttons, drawn by the
// program itself at any size for every edition of the dialog: a green check
// mark and a red cross, each with a grey form for the disabled button.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::ui {

enum class Glyph { kOk, kCancel };

// size x size pixels, row by row from the top, each 0xAARRGGBB with the
// colour premultiplied by its alpha (Windows' 32-bit bitmaps and Qt's
// ARGB32_Premultiplied alike). The strokes are those of an 18 x 18 design,
// scaled.
std::vector<std::uint32_t> GlyphPixels(Glyph glyph, int size, bool greyed);

}  // namespace velmora::ui
