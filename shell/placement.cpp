// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdint>

namespace terravel {
namespace {

// Places and sizes windows by their outer frame. Centring halves the gap between screen and frame
// on each axis, then adds the screen's own corner; the two sizing functions measure the frame's
// current thickness and take it off the requested size, because Qt resizes the area inside the
// frame.
int HalfOfDifference(int screen, int window) {
  const auto difference = static_cast<std::int16_t>(screen - window);
  return static_cast<std::int16_t>(difference / 2);
}

}  // namespace

Origin CentredOrigin(int screen_width, int screen_height, int window_width, int window_height) {
  Origin origin;
  origin.left = HalfOfDifference(screen_width, window_width);
  origin.top = HalfOfDifference(screen_height, window_height);
  return origin;
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QRect frame = window.frameGeometry();
  const Origin origin = CentredOrigin(area.width(), area.height(), frame.width(), frame.height());
  // The screen's corner need not be 0,0: with left 1920, a width of 1000 and a frame 600 wide, the
  // window goes to 1920 + 200 = 2120.
  window.move(area.left() + origin.left, area.top() + origin.top);
}

void SetOuterHeight(QWidget& window, int height) {
  const int frame = window.frameGeometry().height() - window.height();
  window.resize(window.width(), height - frame);
}

void SetOuterWidth(QWidget& window, int width) {
  const int frame = window.frameGeometry().width() - window.width();
  window.resize(width - frame, window.height());
}

}  // namespace terravel
