// The OK and Cancel glyphs of the two command buttons, drawn by the
// program itself at any size: a green check mark and a red cross, with a
// grey form of each for the disabled button.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <cstdint>
#include <vector>

namespace velmora::ui::win32 {

enum class Glyph { kOk, kCancel };

// Premultiplied BGRA pixels, row by row from the top.
std::vector<std::uint32_t> GlyphPixels(Glyph glyph, int size, bool greyed);

// An image list for BCM_SETIMAGELIST: one image per button state, the grey
// form for the disabled state. The caller owns it (ImageList_Destroy).
HIMAGELIST MakeGlyphList(Glyph glyph, int size);

}  // namespace velmora::ui::win32
