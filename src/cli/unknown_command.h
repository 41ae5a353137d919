// A word in the command's place that names no command: said with the nearest
// command, so that a typo gets an answer rather than a puzzle.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace asrkit::cli {

// The command among `commands` nearest to `word`: fewest single-letter edits
// (insert, delete, replace, or swap of neighbours), case ignored, the first
// listed on a tie. Nothing when none is near enough to be what was meant.
std::optional<std::string> NearestCommand(std::string_view word,
                                          const std::vector<std::string>& commands);

// The error text (without the "asrkit: " prefix) when the first word of
// `args` (argv without the program name) that is not an option names no
// command; nothing when it does, when there is none, or when help or the
// version is asked for, which the parser answers.
std::optional<std::string> UnknownCommandError(std::span<char* const> args,
                                               const std::vector<std::string>& commands);

}  // namespace asrkit::cli
