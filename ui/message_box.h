// The one-button message box of the start-up checks.
#pragma once

#include "runtime/interrupt.h"
#include "runtime/text.h"
#include "ui/terminal.h"

namespace voxmere {

// Shows `message` in a box with the single button "OK", which holds the
// focus, and waits until it is dismissed: Enter, Esc, a click on the
// button, the end of the terminal's input, or a signal that asks the run to
// stop (`interrupts`). The box is gone from the screen when this returns.
void runMessageBox(Terminal& terminal, const Text& message, const Interrupts& interrupts);

// Whether a terminal of that size shows the whole box for `message`: its
// rectangle, all of its text and its button.
bool messageBoxFits(const Text& message, int rows, int columns);

}  // namespace voxmere
