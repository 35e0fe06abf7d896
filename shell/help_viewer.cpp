// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/own_files.h"
#include "platform/file_io.h"
#include "platform/translation.h"

namespace terravel {

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;

void HelpViewer::SetHelpFile(const QString& name) {
  help_file_ = name;
}

void HelpViewer::Retranslate() {
  SetHelpFile(HelpFileName());
  if (!window_) return;
  window_->setWindowTitle(Tr("Aide de Terravel"));
}

namespace {

constexpr QSize kHelpSize(560, 480);

// Where the help window goes, frame included: beside `main` where the screen has room, else
// over it a little lower and to the right, always whole on the screen.
QRect HelpFrame(const QRect& main, const QRect& screen, const QMargins& frame) {
  const QSize outer = (kHelpSize.grownBy(frame)).boundedTo(screen.size());
  QPoint at(main.right() + 1, main.top());
  if (at.x() + outer.width() > screen.right() + 1) at.setX(main.left() - outer.width());
  if (at.x() < screen.left()) at = main.topLeft() + QPoint(40, 40);
  at.setX(std::clamp(at.x(), screen.left(), screen.right() + 1 - outer.width()));
  at.setY(std::clamp(at.y(), screen.top(), screen.bottom() + 1 - outer.height()));
  return {at, outer};
}

}  // namespace

void HelpViewer::OpenAtStart(const QWidget& beside) {
  if (!window_) {
    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle(Tr("Aide de Terravel"));
    // The help stays open beside the program but does not keep it running.
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    window_->resize(kHelpSize);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(window_.get());
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      auto* close = new QShortcut(key, window_.get());
      QObject::connect(close, &QShortcut::activated, window_.get(), &QWidget::close);
    }
  }
  if (!window_->isVisible()) Place(beside);
  const std::filesystem::path asked(QFile::encodeName(help_file_).toStdString());
  const std::filesystem::path file =
      FindFile(asked.has_parent_path() ? asked.parent_path() : ".", asked.filename().string());
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    const QString path = QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath();
    browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    // Read again, in case the file changed since the last request.
    browser_->reload();
    browser_->verticalScrollBar()->setValue(0);
  } else {
    browser_->setSource(QUrl());
    browser_->setHtml("<p>" +
                      QString::fromStdString(Filled(Tr("Le fichier d'aide «\u00a0%1\u00a0» est "
                                                       "introuvable."),
                                                    {help_file_.toHtmlEscaped().toStdString()})) +
                      "</p>");
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void HelpViewer::Place(const QWidget& beside) {
  const QScreen* screen = beside.screen();
  if (screen == nullptr) return;
  // The help window's frame is not known before it is shown; the main window's, from the same
  // window manager, stands for it.
  const QRect main = beside.frameGeometry();
  const QRect inner = beside.geometry();
  const QMargins frame(inner.left() - main.left(), inner.top() - main.top(),
                       main.right() - inner.right(), main.bottom() - inner.bottom());
  const QRect outer = HelpFrame(main, screen->availableGeometry(), frame);
  window_->resize(outer.size().shrunkBy(frame));
  window_->move(outer.topLeft());
}

}  // namespace terravel
