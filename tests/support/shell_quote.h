// Words for a POSIX shell command line that a test runs through system().
#pragma once

#include <string>
#include <string_view>

namespace asrkit::testing {

// `text` as one shell word, whatever it holds: a quote inside is closed,
// escaped and reopened.
inline std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += R"('\'')";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace asrkit::testing
