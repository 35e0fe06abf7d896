// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/step_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>

#include "shell/picture_view.h"

namespace terravel {

StepView::StepView(Session& session, PictureView& picture, QWidget& window)
    : QObject(&window),
      session_(session),
      picture_(picture),
      window_(window),
      // A window of its own without frame or focus, so that it may lie outside the main window.
      caption_(new QLabel(&window, Qt::ToolTip | Qt::FramelessWindowHint)),
      escape_(new QShortcut(Qt::Key_Escape, &window)) {
  caption_->setObjectName("EtapeLegende");
  caption_->setTextFormat(Qt::RichText);
  caption_->setWordWrap(true);
  caption_->setStyleSheet(
      "QLabel { background-color: #ffffe1; color: black; border: 1px solid #767676; "
      "padding: 3px; }");
  caption_->setAttribute(Qt::WA_ShowWithoutActivating);
  caption_->hide();
  escape_->setEnabled(false);
  connect(escape_, &QShortcut::activated, this, &StepView::Leave);
}

void StepView::Sync() {
  const bool active = Active();
  escape_->setEnabled(active);
  if (!active) {
    caption_->hide();
    picture_.ShowPicture(session_.Model().Observe.Picture());
    return;
  }
  picture_.ShowPicture(session_.StepPicture());
  caption_->setText(QString::fromStdString(session_.StepCaption()));
  Follow();
  caption_->show();
  caption_->raise();
}

void StepView::Leave() {
  if (!Active()) return;
  session_.LeaveStep();
  Sync();
}

// As wide as the picture, under the window's frame where the screen leaves room, else above
// it, else at the foot of the screen, over the window's lowest part and the base of the picture
// rather than the crests of its folds.
void StepView::Follow() {
  const int width = picture_.width();
  caption_->setFixedWidth(width);
  caption_->setFixedHeight(caption_->heightForWidth(width));
  const int height = caption_->height();
  const QRect frame = window_.frameGeometry();
  const int left = picture_.mapToGlobal(QPoint(0, 0)).x();
  int top = frame.bottom() + 1;
  if (const QScreen* screen = window_.screen()) {
    const QRect free = screen->availableGeometry();
    if (top + height > free.bottom() + 1) top = frame.top() - height;
    if (top < free.top()) top = free.bottom() + 1 - height;
  }
  caption_->move(left, top);
}

void StepView::Watch(QListWidget& history) {
  history_ = &history;
  history.installEventFilter(this);
  connect(&history, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit Asked(history_->row(item)); });
}

bool StepView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == history_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && history_->currentRow() >= 0) {
      emit Asked(history_->currentRow());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace terravel
