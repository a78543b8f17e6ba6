#include "form_font.h"

#include <QStringList>

#include "form_design.h"

namespace velmora::ui {

QFont FormFont() {
  QFont font;
  font.setFamilies({QString::fromUtf8(form::kFontFace), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(form::kFontPixels);
  return font;
}

}  // namespace velmora::ui
