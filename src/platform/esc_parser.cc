#include "platform/esc_parser.h"

namespace quill {

void EscParser::Feed(unsigned char byte, int64_t elapsed_ms) {
  // A byte after the timeout starts a new key: a pending Esc was a lone one,
  // an unfinished sequence is dropped.
  Idle(elapsed_ms);
  switch (state_) {
    case State::kGround:
      if (byte == 0x1B) state_ = State::kEsc;
      return;
    case State::kEsc:
      // "ESC [" and "ESC O" open the sequences of cursor and function keys;
      // Esc followed by any other byte is that key with Alt held (Esc Esc too).
      if (byte == '[') {
        state_ = State::kCsi;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else {
        state_ = State::kGround;
      }
      return;
    case State::kCsi:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
      } else if (byte == 0x1B) {
        state_ = State::kEsc;  // a broken sequence; a new key begins
      } else if (byte < 0x20 || byte > 0x7E) {
        state_ = State::kGround;
      }
      return;
    case State::kSs3:
      state_ = byte == 0x1B ? State::kEsc : State::kGround;
      return;
  }
}

void EscParser::Idle(int64_t elapsed_ms) {
  if (elapsed_ms < kEscTimeoutMs) return;
  if (state_ == State::kEsc) ++lone_escs_;
  state_ = State::kGround;
}

}  // namespace quill
