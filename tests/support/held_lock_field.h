// The lock field of a message base (bytes 16 to 21) held as another writer
// holds it, for tests of what the programs do while a writer is at work.
// The lock belongs to its own open of the base (an open file description
// lock), so it conflicts with this process's own record locks as another
// process's would, and no other open or close of the base drops it. The
// descriptor is closed on exec, so a program the test starts never shares it.
#ifndef QUILLPCB_TESTS_SUPPORT_HELD_LOCK_FIELD_H_
#define QUILLPCB_TESTS_SUPPORT_HELD_LOCK_FIELD_H_

#include <string>

namespace quill::testing {

class HeldLockField {
 public:
  // Takes the lock at once; held() tells whether it was free.
  explicit HeldLockField(const std::string& base);
  ~HeldLockField() { Release(); }
  HeldLockField(const HeldLockField&) = delete;
  HeldLockField& operator=(const HeldLockField&) = delete;

  bool held() const { return held_; }
  // Lets go of the lock (once; later calls do nothing).
  void Release();

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_HELD_LOCK_FIELD_H_
