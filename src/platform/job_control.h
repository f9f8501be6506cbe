// What the shell's job control did to the program: continued in the
// foreground after a stop (Ctrl-Z, then fg), the shell has written to the
// terminal meanwhile, and what the program keeps on the screen (its status
// line) must be drawn again below the shell's lines.
#ifndef QUILLPCB_PLATFORM_JOB_CONTROL_H_
#define QUILLPCB_PLATFORM_JOB_CONTROL_H_

namespace quill {

// Notes that the program was continued in the foreground. Safe to call from
// a signal handler.
void NoteContinuedInForeground();

// True once for each note since the last call.
bool TakeContinuedInForeground();

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_JOB_CONTROL_H_
