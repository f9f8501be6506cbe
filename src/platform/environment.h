// The process environment, read only.
#ifndef QUILLPCB_PLATFORM_ENVIRONMENT_H_
#define QUILLPCB_PLATFORM_ENVIRONMENT_H_

#include <optional>
#include <string>

namespace quill {

class Environment {
 public:
  virtual ~Environment() = default;

  // The value of a variable; nullopt when it is not set.
  virtual std::optional<std::string> Get(const std::string& name) = 0;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_ENVIRONMENT_H_
