#include "widgets/WindowFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace widgets {
namespace {

// The first stand-in that is installed, looked up once among the families the
// font database already holds. Handing Qt the whole list instead makes it ask
// fontconfig for a fallback for the family that is missing, for every font.
const QString& ChosenFamily() {
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    for (const char* name : {"MS Sans Serif", "FreeSans", "Liberation Sans", "DejaVu Sans"}) {
      const QString candidate = QString::fromLatin1(name);
      if (installed.contains(candidate, Qt::CaseInsensitive)) return candidate;
    }
    return QString();  // none: the desktop's sans serif, through the style hint
  }();
  return family;
}

}  // namespace

QFont WindowFont(int pixelHeight, bool bold) {
  QFont font;
  if (!ChosenFamily().isEmpty()) font.setFamily(ChosenFamily());
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

WindowFontAsDefault::WindowFontAsDefault(int pixelHeight) : previous_(QApplication::font()) {
  QApplication::setFont(WindowFont(pixelHeight));
}

WindowFontAsDefault::~WindowFontAsDefault() { QApplication::setFont(previous_); }

}  // namespace widgets
