// JSON strings written by hand, escaped byte for byte as nlohmann::json
// writes them, for output that must read the same as a JSON library's.
#pragma once

#include <string>
#include <string_view>

namespace asrkit::cli {

class OutputBuffer;

// `utf8` with its quotes: \" \\ \b \f \n \r \t, other bytes below 0x20 as
// \u00xx (lower-case hex), every other byte as it is.
void AppendJsonString(OutputBuffer& out, std::string_view utf8);
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace asrkit::cli
