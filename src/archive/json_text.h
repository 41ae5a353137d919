// JSON strings written by hand, byte for byte as nlohmann::json writes them,
// for output that must read the same as a JSON library's: the CLI's --json
// lines and the unpacked folder's manifest.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace asrkit {

// How the control bytes that JSON has a short escape for (\b \f \n \r \t)
// are written: that way, or as every other one, \u00xx.
enum class JsonControls { kShort, kHex };

namespace json_detail {

// What each byte becomes: bytes below 0x20, the quote and the backslash are
// escaped, everything else goes out as it is.
struct Escapes {
  bool needed[256]{};
  char text[256][7]{};
  constexpr explicit Escapes(JsonControls controls) {
    constexpr char kHex[] = "0123456789abcdef";
    for (int c = 0; c < 0x20; ++c) {
      needed[c] = true;
      const char u[7] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15], 0};
      for (int k = 0; k < 7; ++k) text[c][k] = u[k];
    }
    const auto shorter = [this](unsigned char c, char letter) {
      needed[c] = true;
      text[c][0] = '\\';
      text[c][1] = letter;
      text[c][2] = 0;
    };
    if (controls == JsonControls::kShort) {
      shorter('\b', 'b');
      shorter('\t', 't');
      shorter('\n', 'n');
      shorter('\f', 'f');
      shorter('\r', 'r');
    }
    shorter('"', '"');
    shorter('\\', '\\');
  }
};

inline constexpr Escapes kShortEscapes(JsonControls::kShort);
inline constexpr Escapes kHexEscapes(JsonControls::kHex);

}  // namespace json_detail

// `utf8` with its quotes; `append` takes each run of bytes that go out as
// they are, and each escape, so that a caller's own buffer needs no copy.
template <typename Append>
requires std::invocable<const Append&, std::string_view>
void AppendJsonString(std::string_view utf8, const Append& append,
                      JsonControls controls = JsonControls::kShort) {
  const json_detail::Escapes& escapes =
      controls == JsonControls::kShort ? json_detail::kShortEscapes : json_detail::kHexEscapes;
  append(std::string_view("\"", 1));
  std::size_t plain = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (!escapes.needed[c]) continue;
    append(utf8.substr(plain, i - plain));
    append(std::string_view(escapes.text[c]));
    plain = i + 1;
  }
  append(utf8.substr(plain));
  append(std::string_view("\"", 1));
}

inline void AppendJsonString(std::string& out, std::string_view utf8,
                             JsonControls controls = JsonControls::kShort) {
  AppendJsonString(
      utf8, [&out](std::string_view piece) { out.append(piece); }, controls);
}

}  // namespace asrkit
