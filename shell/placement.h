// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

class QWidget;

namespace terravel {

// The frame of the two dialogs: fixed size, a title and a system menu with its close command,
// no minimise or maximise box.
constexpr Qt::WindowFlags kFixedDialogFrame = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                              Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

struct Origin {
  int left = 0;
  int top = 0;
};

// Where a window of the given outer size lands when centred on the screen. The arithmetic is
// signed 16-bit and the division truncates toward zero, so a window wider than the screen gets
// a negative left edge: 639 on 600 gives -19, not -20.
Origin CentredOrigin(int screen_width, int screen_height, int window_width, int window_height);

// Centres a top-level window, frame included, on its screen.
void CentreOnScreen(QWidget& window);

// Sizes of a top-level window frame included, as far as the frame is known.
void SetOuterHeight(QWidget& window, int height);
void SetOuterWidth(QWidget& window, int width);

}  // namespace terravel
