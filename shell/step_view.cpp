// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/step_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>

#include "files/event_list.h"
#include "grading/principles.h"
#include "platform/cp1252.h"
#include "shell/picture_view.h"

namespace terravel {
namespace {

// « Étape 3 sur 7 : Compression », then the principle of the event, as rich text.
QString CaptionText(const std::vector<std::string>& history, std::size_t index) {
  const QString label = QString::fromStdString(Cp1252ToUtf8(history[index])).toHtmlEscaped();
  QString text =
      QString("<b>Étape %1 sur %2 : %3</b><br>").arg(index + 1).arg(history.size()).arg(label);
  if (const Principle* principle = PrincipleOf(history[index])) {
    text += QString("<i>%1.</i> %2")
                .arg(QString::fromUtf8(principle->name), QString::fromUtf8(principle->statement));
  } else {
    text += "Cette ligne ne nomme aucun événement : elle ne change pas la coupe.";
  }
  return text;
}

}  // namespace

StepView::StepView(const Section& section, PictureView& picture, QWidget& window)
    : QObject(&window),
      section_(section),
      picture_(picture),
      caption_(new QLabel(picture.parentWidget())),
      escape_(new QShortcut(Qt::Key_Escape, &window)) {
  caption_->setObjectName("EtapeLegende");
  caption_->setTextFormat(Qt::RichText);
  caption_->setWordWrap(true);
  // Over the water of the picture, readable on any rock.
  caption_->setStyleSheet(
      "QLabel { background-color: rgba(255, 255, 255, 225); color: black; padding: 3px; }");
  // A click on the caption is a click on the picture under it.
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  caption_->hide();
  escape_->setEnabled(false);
  connect(escape_, &QShortcut::activated, this, &StepView::Leave);
}

void StepView::Show(int index) {
  const std::vector<std::string>& history = section_.history;
  if (index < 0 || static_cast<std::size_t>(index) >= history.size()) return;
  const auto entry = static_cast<std::size_t>(index);
  step_ = PictureAfter(section_, entry + 1);
  picture_.SetPicture(step_);
  caption_->setText(CaptionText(history, entry));
  caption_->setGeometry(picture_.x(), picture_.y(), picture_.width(),
                        caption_->heightForWidth(picture_.width()));
  caption_->show();
  caption_->raise();
  active_ = true;
  escape_->setEnabled(true);
}

void StepView::Leave() {
  if (!active_) return;
  active_ = false;
  escape_->setEnabled(false);
  caption_->hide();
  step_ = Bitmap();
  picture_.SetPicture(section_.Observe.Picture());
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
