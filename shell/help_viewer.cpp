#include "shell/help_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "platform/file_io.h"

namespace terravel {

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;

void HelpViewer::SetHelpFile(const QString& name) {
  help_file_ = name;
}

void HelpViewer::OpenAtStart() {
  if (!window_) {
    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle("Aide de Terravel");
    // The help stays open beside the program but does not keep it running.
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    window_->resize(560, 480);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(window_.get());
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
  }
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
    browser_->setHtml("<p>Le fichier d'aide « " + help_file_.toHtmlEscaped() +
                      " » est introuvable.</p>");
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace terravel
