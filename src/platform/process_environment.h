// The environment of this process.
#ifndef QUILLPCB_PLATFORM_PROCESS_ENVIRONMENT_H_
#define QUILLPCB_PLATFORM_PROCESS_ENVIRONMENT_H_

#include "platform/environment.h"

namespace quill {

class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) override;
};

}  // namespace quill

#endif  // QUILLPCB_PLATFORM_PROCESS_ENVIRONMENT_H_
