// The toolkit's base class of exceptions (the window library's `Exception`):
// a message, UTF-8 text, shown by the application's standard exception
// display.
#pragma once

#include <string>
#include <utility>

namespace toolkit {

class Exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  virtual ~Exception() = default;
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;

  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace toolkit

using Exception = toolkit::Exception;
