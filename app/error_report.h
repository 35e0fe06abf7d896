// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <new>
#include <string>

#include "platform/error.h"
#include "platform/translation.h"
#include "section/outside.h"

namespace terravel {

// The general error report of the window and the page: a failure that `action` leaves unguarded
// ends it there, the cursor comes back (the command stopped before its own Normal cursor step)
// and an error box shows the failure's own message; nothing is thrown into the event loop.
template <typename Action>
void Guarded(Outside& outside, Action&& action) {
  std::string failure;
  try {
    action();
  } catch (const Error& error) {
    failure = error.what();
  } catch (const std::bad_alloc&) {
    failure = Tr("Mémoire insuffisante.");
  } catch (const std::exception& error) {
    failure = Filled(Tr("Erreur inattendue\u00a0: %1"), {error.what()});
  } catch (...) {
    failure = Tr("Erreur inattendue.");
  }
  if (!failure.empty()) {
    outside.NormalCursor();
    outside.ErrorBox(failure);
  }
}

}  // namespace terravel
