// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ok_glyph.h"

#include <QPainter>
#include <QPixmap>

namespace terravel {

// Paints a check mark through three points on a 16 by 16 pixmap and returns it as an icon.
QIcon OkGlyph() {
  QPixmap pixmap(16, 16);
  // A new pixmap's pixels are undefined until filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF mark[] = {{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}};
  painter.drawPolyline(mark, 3);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace terravel
