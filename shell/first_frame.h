// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

namespace terravel {

// Runs `run` once, on the application's thread, after the application has painted its first
// frame and flushed it to the screen: for work that neither the start-up nor the first click
// should wait for. Not when `context` goes first, nor without an application.
void AfterFirstFrame(QObject& context, std::function<void()> run);

}  // namespace terravel
