// A regular file whose size says more than a read gives: what a file that
// shrinks between the size check and the read looks like.
#pragma once

#include <string>

namespace asrkit::testing {

// Such a file on this machine, or empty when there is none.
std::string ShrinkingFile();

}  // namespace asrkit::testing
