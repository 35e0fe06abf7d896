// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QLabel>

class QFrame;
class QPushButton;

namespace terravel {

// An image control that reports a click.
class ClickableImage : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableImage(QWidget* parent) : QLabel(parent) {}

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The About box `AboutBox`.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent);
  // Its texts in the language of the run; the labels are fitted to them when the box shows.
  void Retranslate();

  QFrame* Panel1;
  ClickableImage* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Publisher;
  QPushButton* OKButton;

  // Turns the icon's hint on, for the rest of the run.
  void ProgramIconClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Each label grown to its text as the box's font draws it.
  void FitLabels();
};

}  // namespace terravel
