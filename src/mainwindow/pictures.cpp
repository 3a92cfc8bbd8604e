/*
 * Draws the window's pictures from SVG resources: the three public functions pick a path and pixel
 * sizes, and Render does the drawing, giving a fully transparent pixmap when the SVG does not
 * load.
 */
#include "mainwindow/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace qdr::ui {
namespace {
QString PathOf(int pictureId) {
  // 139 gives icon139.svg, 140 gives bitmap140.svg.
  const char* kind = pictureId >= 140 ? "bitmap" : "icon";
  return QStringLiteral(":/pictures/%1%2.svg").arg(QLatin1String(kind)).arg(pictureId);
}

QPixmap Render(const QString& path, QSize size, const QRectF& source = {}) {
  QSvgRenderer renderer(path);
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  if (!renderer.isValid()) return pixmap;
  // The view box cuts one tile out of the strip: for n = 2 it starts at x = 48.
  if (!source.isNull()) renderer.setViewBox(source);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}
}  // namespace

QIcon Picture(int pictureId) {
  const QString path = PathOf(pictureId);
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 128}) icon.addPixmap(Render(path, QSize(size, size)));
  return icon;
}

QPixmap Bitmap(int pictureId) {
  QSvgRenderer renderer(PathOf(pictureId));
  return Render(PathOf(pictureId), renderer.isValid() ? renderer.defaultSize() : QSize(1, 1));
}

QIcon ToolbarButton(int n) {
  const QString path = QStringLiteral(":/pictures/toolbar132.svg");
  QIcon icon;
  // Scale 2 draws the same tile afresh at 48 x 48 pixels, so it stays sharp on dense screens.
  for (const int scale : {1, 2}) {
    icon.addPixmap(Render(path, QSize(24 * scale, 24 * scale), QRectF(24.0 * n, 0, 24, 24)));
  }
  return icon;
}

}  // namespace qdr::ui
