// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Geo2.h"

#include <QFontMetrics>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

#include "app/texts.h"
#include "platform/translation.h"
#include "shell/ok_glyph.h"
#include "shell/placement.h"

namespace terravel {

void ClickableImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, kFixedDialogFrame) {
  setFixedSize(373, 207);

  QFont label_font = font();
  label_font.setBold(true);
  label_font.setPixelSize(15);

  // A lowered outer and a raised inner bevel.
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setGeometry(10, 10, 351, 143);

  ProgramIcon = new ClickableImage(Panel1);
  ProgramIcon->setGeometry(34, 26, 47, 47);
  ProgramIcon->setAlignment(Qt::AlignCenter);
  // The main window's icon.
  ProgramIcon->setPixmap(windowIcon().pixmap(32, 32));
  connect(ProgramIcon, &ClickableImage::Clicked, this, &TAboutBox::ProgramIconClick);

  ProductName = new QLabel("TERRAVEL", Panel1);
  ProductName->setGeometry(109, 20, 186, 16);
  Version = new QLabel("Version 2.3", Panel1);
  Version->setGeometry(110, 50, 78, 16);
  Publisher = new QLabel(Panel1);
  Publisher->setGeometry(82, 100, 184, 16);
  for (QLabel* label : {ProductName, Version, Publisher}) {
    label->setFont(label_font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QPalette black_text = label->palette();
    black_text.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(black_text);
  }

  OKButton = new QPushButton(OkGlyph(), "", this);
  OKButton->setGeometry(131, 167, 96, 33);
  OKButton->setFont(label_font);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  Retranslate();
}

void TAboutBox::Retranslate() {
  setWindowTitle(Tr("A propos"));
  Publisher->setText(Tr("Éditions Terravel"));
  OKButton->setText(Text(TextId::kOk));
}

// Each time the box shows, modal, so that the language cannot change meanwhile. Measured with
// their bold font, which is loaded then rather than at start-up.
void TAboutBox::FitLabels() {
  for (QLabel* label : {ProductName, Version, Publisher}) {
    // Grown to its text where the screen's font needs more room, as a label that sizes itself,
    // downward from its place: accents over capitals rise above the font's ascent.
    const QFontMetrics metrics(label->font());
    const QRect ink = metrics.tightBoundingRect(label->text());
    const int height = std::max(metrics.ascent(), -ink.top()) + metrics.descent();
    label->resize(label->size().expandedTo(label->sizeHint()).expandedTo({0, height}));
  }
}

void TAboutBox::ProgramIconClick() {
  ProgramIcon->setToolTip("Hello !");
}

void TAboutBox::showEvent(QShowEvent* event) {
  FitLabels();
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  OKButton->setFocus();
}

}  // namespace terravel
