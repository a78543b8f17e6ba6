// Images drawn by the program itself: the OK and Cancel button glyphs and
// the application icon.
#pragma once

#include <QIcon>

namespace velmora::ui {

QIcon OkGlyph();      // a green check mark, 18 x 18, with its grey form for the disabled button
QIcon CancelGlyph();  // a red cross, 18 x 18
QIcon AppIcon();      // office buildings, 32 x 32

}  // namespace velmora::ui
