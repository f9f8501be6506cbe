// Descriptors 0, 1 and 2 held open for the whole run.
#ifndef QUILLPCB_PLATFORM_STANDARD_DESCRIPTORS_H_
#define QUILLPCB_PLATFORM_STANDARD_DESCRIPTORS_H_

namespace quill {

// Opens /dev/null as each of standard input, output and error that the
// program was started without (`quillpcb ... >&-`). A closed one would be
// the lowest free descriptor, and the first file the run opens (the export's
// output, a message base) would take its place: the console's text and the
// error lines would go into that file. Called first thing in a program's
// main, before anything else opens a file.
void HoldStandardDescriptors();

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_STANDARD_DESCRIPTORS_H_
