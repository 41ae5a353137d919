#include "row_bands.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace asrkit::preview {

namespace {

// Below this a thread's start costs more than its share of the work saves.
constexpr std::size_t kMinBandBytes = std::size_t{1} << 19;

}  // namespace

void RunInBands(std::size_t rows, std::size_t bytes_per_row,
                const std::function<void(std::size_t first, std::size_t end)>& work) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t worth = std::max<std::size_t>(1, rows * bytes_per_row / kMinBandBytes);
  const std::size_t bands = std::max<std::size_t>(1, std::min({cores, worth, rows}));
  std::vector<std::jthread> threads;
  for (std::size_t band = 0; band + 1 < bands; ++band) {
    const std::size_t first = rows * band / bands;
    const std::size_t end = rows * (band + 1) / bands;
    try {
      threads.emplace_back(work, first, end);
    } catch (const std::exception&) {  // no thread, or no memory for one
      work(first, end);
    }
  }
  work(rows * (bands - 1) / bands, rows);
}

}  // namespace asrkit::preview
