#include "WindowIcon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

QIcon WindowIcon() {
  // Each size is read as PNG straight away: letting the reader guess the
  // format would load every image plugin at start-up.
  QIcon icon;
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& size : sizes.entryList(QDir::Dirs)) {
    QImageReader reader(sizes.filePath(size + QStringLiteral("/apps/velorin.png")), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap pixmap = QPixmap::fromImageReader(&reader);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}
