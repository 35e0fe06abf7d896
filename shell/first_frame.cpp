// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <utility>

namespace terravel {
namespace {

// Watches the application's events for its first painting; a child of the context, so that it
// goes with it.
class FirstFrame : public QObject {
 public:
  FirstFrame(QObject& context, std::function<void()> run)
      : QObject(&context), context_(context), run_(std::move(run)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && run_) {
      // After the painting and its flush to the screen, which the current event leads to.
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, &context_, std::exchange(run_, {}));
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QObject& context_;
  std::function<void()> run_;
};

}  // namespace

void AfterFirstFrame(QObject& context, std::function<void()> run) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->installEventFilter(new FirstFrame(context, std::move(run)));
  }
}

}  // namespace terravel
