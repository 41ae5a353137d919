// Splits a picture's rows across the cores when there is enough of it to
// be worth a thread. Internal to the preview library.
#pragma once

#include <cstddef>
#include <functional>

namespace asrkit::preview {

// Calls `work(first, end)` for bands of rows that together cover [0, rows),
// at the same time on as many threads as there are cores, or all in the
// calling thread when the rows hold little (`bytes_per_row` is what one row
// writes). Returns once every band is done. A thread that cannot be started
// has its band run in the calling thread.
void RunInBands(std::size_t rows, std::size_t bytes_per_row,
                const std::function<void(std::size_t first, std::size_t end)>& work);

}  // namespace asrkit::preview
