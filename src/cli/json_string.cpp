#include "json_string.h"

#include "output_buffer.h"

namespace asrkit::cli {

namespace {

// What each byte becomes: bytes below 0x20, the quote and the backslash are
// escaped, everything else goes out as it is.
struct JsonEscapes {
  bool needed[256]{};
  char text[256][7]{};
  constexpr JsonEscapes() {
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
    shorter('\b', 'b');
    shorter('\t', 't');
    shorter('\n', 'n');
    shorter('\f', 'f');
    shorter('\r', 'r');
    shorter('"', '"');
    shorter('\\', '\\');
  }
};

constexpr JsonEscapes kEscapes;

// `append` takes each run of bytes that go out as they are, and each escape.
template <typename Append>
void Escape(std::string_view utf8, const Append& append) {
  append(std::string_view("\"", 1));
  std::size_t plain = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (!kEscapes.needed[c]) continue;
    append(utf8.substr(plain, i - plain));
    append(std::string_view(kEscapes.text[c]));
    plain = i + 1;
  }
  append(utf8.substr(plain));
  append(std::string_view("\"", 1));
}

}  // namespace

void AppendJsonString(OutputBuffer& out, std::string_view utf8) {
  Escape(utf8, [&out](std::string_view piece) { out.Append(piece); });
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  Escape(utf8, [&out](std::string_view piece) { out.append(piece); });
}

}  // namespace asrkit::cli
