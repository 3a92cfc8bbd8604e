#pragma once

namespace qdr::ui {

// Handles every event that is waiting for the window's thread and returns when none is
// left; it never waits for one. Long operations call it between their steps so the windows
// stay painted and other handlers can run in the middle of them.
void PumpMessages();

}  // namespace qdr::ui
