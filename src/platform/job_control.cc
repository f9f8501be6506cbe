#include "platform/job_control.h"

#include <signal.h>

namespace quill {
namespace {

volatile sig_atomic_t g_continued = 0;
// Drawings of the screen under way (nested), and the stop signal that
// arrived during them (0: none).
volatile sig_atomic_t g_drawings = 0;
volatile sig_atomic_t g_deferred_stop = 0;
volatile sig_atomic_t g_screen_at_line_start = 1;

}  // namespace

void NoteContinuedInForeground() { g_continued = 1; }

bool TakeContinuedInForeground() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

void BeginScreenDrawing() { g_drawings = g_drawings + 1; }

void EndScreenDrawing() {
  if (g_drawings > 1) {
    g_drawings = g_drawings - 1;
    return;
  }
  // From here a stop is taken at once, and the one held is raised now. The
  // handler forgets the held stop whenever it stops the program: a Ctrl-Z
  // that comes just before the raise stops it for itself, and the held one
  // then stops it once more after fg, as a second Ctrl-Z would.
  g_drawings = 0;
  const int deferred = g_deferred_stop;
  if (deferred != 0) raise(deferred);
}

bool DeferStopWhileDrawing(int signal_number) {
  if (g_drawings == 0) {
    g_deferred_stop = 0;
    return false;
  }
  g_deferred_stop = signal_number;
  return true;
}

void NoteScreenAtLineStart(bool at_line_start) { g_screen_at_line_start = at_line_start ? 1 : 0; }

bool ScreenAtLineStart() { return g_screen_at_line_start != 0; }

}  // namespace quill
