#include "glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "form_design.h"
#include "glyph_pixels.h"

namespace velmora::ui {
namespace {

QPixmap Canvas(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap GlyphPixmap(Glyph glyph, int size, bool greyed) {
  const std::vector<std::uint32_t> pixels = GlyphPixels(glyph, size, greyed);
  const QImage image(reinterpret_cast<const uchar*>(pixels.data()), size, size, size * 4,
                     QImage::Format_ARGB32_Premultiplied);
  return QPixmap::fromImage(image.copy());
}

// The design's size and twice it, for screens that scale by 2; the grey
// form for the disabled button, the same as the Win32 edition's.
QIcon GlyphIcon(Glyph glyph) {
  QIcon icon;
  for (const int size : {form::kGlyphPixels, 2 * form::kGlyphPixels}) {
    icon.addPixmap(GlyphPixmap(glyph, size, false), QIcon::Normal);
    icon.addPixmap(GlyphPixmap(glyph, size, true), QIcon::Disabled);
  }
  return icon;
}

}  // namespace

QIcon OkGlyph() { return GlyphIcon(Glyph::kOk); }

QIcon CancelGlyph() { return GlyphIcon(Glyph::kCancel); }

QIcon AppIcon() {
  QPixmap pixmap = Canvas(32);
  QPainter p(&pixmap);
  p.setPen(QColor(32, 32, 64));
  // Three buildings of different heights, with rows of lit windows.
  const QRect towers[] = {{2, 12, 9, 19}, {11, 3, 11, 28}, {22, 9, 8, 22}};
  const QColor walls[] = {QColor(128, 128, 160), QColor(96, 96, 144), QColor(112, 128, 160)};
  for (int t = 0; t < 3; ++t) {
    p.setBrush(walls[t]);
    p.drawRect(towers[t]);
    for (int y = towers[t].top() + 3; y < towers[t].bottom() - 2; y += 4) {
      for (int x = towers[t].left() + 2; x < towers[t].right() - 1; x += 3)
        p.fillRect(x, y, 2, 2, QColor(255, 230, 120));
    }
  }
  p.fillRect(0, 31, 32, 1, QColor(64, 64, 64));
  return QIcon(pixmap);
}

}  // namespace velmora::ui
