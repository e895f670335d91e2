#include "widgets/WindowFont.h"

#include <QStringList>

namespace widgets {

QFont WindowFont(int pixelHeight, bool bold) {
  QFont font;
  // The first of these that is installed is used, before any substitution.
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("FreeSans"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

}  // namespace widgets
