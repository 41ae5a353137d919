#include "temporary_names.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace asrkit::temporary_names {

namespace {
constexpr std::string_view kMark = ".asrkit-";
}  // namespace

std::string Prefix(const std::string& base) {
  std::size_t keep = std::min(base.size(), kNameMax - 1 - kMark.size() - kRandomLength);
  while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
    --keep;
  return "." + base.substr(0, keep) + std::string(kMark);
}

std::string RandomSuffix() {
  // The clock as well, for runtimes whose random_device repeats itself from
  // one process to the next.
  static std::minstd_rand random{
      std::random_device{}() ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(kRandomLength, 'a');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace asrkit::temporary_names
