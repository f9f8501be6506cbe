// Whether the tests and the programs beside them are built with the
// sanitizers (QUILLPCB_SANITIZE): some things a test measures are then the
// sanitizers' as much as the program's.
#ifndef QUILLPCB_TESTS_SUPPORT_SANITIZER_BUILD_H_
#define QUILLPCB_TESTS_SUPPORT_SANITIZER_BUILD_H_

namespace quill::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBuiltWithSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBuiltWithSanitizers = true;
#else
inline constexpr bool kBuiltWithSanitizers = false;
#endif
#else
inline constexpr bool kBuiltWithSanitizers = false;
#endif

}  // namespace quill::testing

#endif  // QUILLPCB_TESTS_SUPPORT_SANITIZER_BUILD_H_
