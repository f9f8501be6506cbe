// Tells a press of the Esc key from the escape sequences that other keys send
// on a terminal (arrows, function keys, Alt+key), by what follows the Esc byte
// and how soon.
#ifndef QUILLPCB_PLATFORM_ESC_PARSER_H_
#define QUILLPCB_PLATFORM_ESC_PARSER_H_

#include <cstdint>

namespace quill {

class EscParser {
 public:
  // A byte that follows Esc within this time belongs to the same key.
  static constexpr int64_t kEscTimeoutMs = 50;

  // One byte of input, `elapsed_ms` after the byte before it.
  void Feed(unsigned char byte, int64_t elapsed_ms);
  // No byte has come for `elapsed_ms` since the last one.
  void Idle(int64_t elapsed_ms);

  // Number of lone Esc presses recognised so far.
  int lone_escs() const { return lone_escs_; }

 private:
  enum class State {
    kGround,  // between keys
    kEsc,     // an Esc byte, its meaning not known yet
    kCsi,     // inside "ESC [" ... up to the final byte 0x40 to 0x7E
    kSs3,     // after "ESC O", one byte to come
  };

  State state_ = State::kGround;
  int lone_escs_ = 0;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_ESC_PARSER_H_
