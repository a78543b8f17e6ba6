// The OK and Cancel glyphs as the Win32 buttons take them.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include "glyph_pixels.h"

namespace velmora::ui::win32 {

using ui::Glyph;
using ui::GlyphPixels;

// An image list for BCM_SETIMAGELIST: one image per button state, the grey
// form for the disabled state. The caller owns it (ImageList_Destroy).
HIMAGELIST MakeGlyphList(Glyph glyph, int size);

}  // namespace velmora::ui::win32
