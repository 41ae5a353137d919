#include "unknown_command.h"

#include <algorithm>
#include <cstddef>

namespace asrkit::cli {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits between a and b, a swap of two neighbours counting as one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * width);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

}  // namespace

std::optional<std::string> NearestCommand(std::string_view word,
                                          const std::vector<std::string>& commands) {
  // Two edits at most, and no more than half the word's letters: "lst" is
  // list, but "ls" could be anything.
  std::size_t best = std::min<std::size_t>(3, (word.size() + 1) / 2);
  std::optional<std::string> nearest;
  for (const std::string& command : commands) {
    const std::size_t distance = EditDistance(word, command);
    if (distance < best) {
      best = distance;
      nearest = command;
    }
  }
  return nearest;
}

std::optional<std::string> UnknownCommandError(std::span<char* const> args,
                                               const std::vector<std::string>& commands) {
  std::string_view word;
  for (const char* arg : args) {
    const std::string_view text = arg;
    if (text == "-h" || text == "--help" || text == "--version") return std::nullopt;
    if (word.empty() && !text.starts_with('-')) word = text;
  }
  if (word.empty() || std::ranges::find(commands, word) != commands.end()) return std::nullopt;
  std::string error = "unknown command '" + std::string(word) + "'";
  if (const auto nearest = NearestCommand(word, commands)) {
    return error + "; did you mean '" + *nearest + "'?";
  }
  return error + "\nRun with --help for the list of commands.";
}

}  // namespace asrkit::cli
