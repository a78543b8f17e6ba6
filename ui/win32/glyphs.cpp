#include "glyphs.h"

#include <algorithm>
#include <vector>

namespace velmora::ui::win32 {
namespace {

constexpr int kDisabledState = 4;  // PBS_DISABLED

HBITMAP MakeBitmap(const std::vector<std::uint32_t>& pixels, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  return bitmap;
}

}  // namespace

HIMAGELIST MakeGlyphList(Glyph glyph, int size) {
  // The states in the order the button asks for them (PBS_NORMAL = 1 ...):
  // normal, hot, pressed, disabled, default, stylus hot.
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, 6, 0);
  if (list == nullptr) return nullptr;
  const std::vector<std::uint32_t> coloured = GlyphPixels(glyph, size, false);
  const std::vector<std::uint32_t> grey = GlyphPixels(glyph, size, true);
  for (int state = 1; state <= 6; ++state) {
    HBITMAP bitmap = MakeBitmap(state == kDisabledState ? grey : coloured, size);
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  return list;
}

}  // namespace velmora::ui::win32
