#include "glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmora::ui {
namespace {

QPixmap Canvas(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QIcon OkGlyph() {
  QPixmap pixmap = Canvas(18);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath check;
  check.moveTo(3, 9.5);
  check.lineTo(7, 14);
  check.lineTo(15, 4);
  p.drawPath(check);
  return QIcon(pixmap);
}

QIcon CancelGlyph() {
  QPixmap pixmap = Canvas(18);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(14, 14));
  p.drawLine(QPointF(14, 4), QPointF(4, 14));
  return QIcon(pixmap);
}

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
