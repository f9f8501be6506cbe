#include "platform/job_control.h"

#include <signal.h>

namespace quill {
namespace {

volatile sig_atomic_t g_continued = 0;

}  // namespace

void NoteContinuedInForeground() { g_continued = 1; }

bool TakeContinuedInForeground() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

}  // namespace quill
