// What the shell's job control does to the program, and what the screen
// tells the handler of a stop (Ctrl-Z).
//
// Continued in the foreground after a stop (Ctrl-Z, then fg), the shell has
// written to the terminal meanwhile, and what the program keeps on the screen
// (its status line) must be drawn again below the shell's lines.
//
// A stop that lands while the screen is being drawn waits until the drawing
// is whole: the handler of the stop asks DeferStopWhileDrawing() and returns
// at once when it says so; the stop is raised again as the drawing ends. So
// the shell never writes beside half a drawing, and nothing of the old
// drawing follows once the program is continued. Before it stops, the
// handler brings the cursor to a fresh line unless ScreenAtLineStart() says
// it stands on one.
#ifndef QUILLPCB_PLATFORM_JOB_CONTROL_H_
#define QUILLPCB_PLATFORM_JOB_CONTROL_H_

namespace quill {

// Notes that the program was continued in the foreground. Safe to call from
// a signal handler.
void NoteContinuedInForeground();

// True once for each note since the last call.
bool TakeContinuedInForeground();

// A drawing of the screen begins and ends; drawings nest. The end of the
// outermost one raises the stop that arrived meanwhile. No system call unless
// a stop is to be raised.
void BeginScreenDrawing();
void EndScreenDrawing();

// For the handler of a stop signal: true while a drawing is under way, and
// the stop `signal_number` is then raised again when it ends; false when the
// program may stop now. Safe to call from a signal handler.
bool DeferStopWhileDrawing(int signal_number);

// What the screen's output written so far leaves: true when the cursor stands
// in column 1 of a line begun by a line break, with nothing written on it.
void NoteScreenAtLineStart(bool at_line_start);
// Safe to call from a signal handler.
bool ScreenAtLineStart();

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_JOB_CONTROL_H_
