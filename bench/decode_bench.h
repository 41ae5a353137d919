// The texture decode rows of asrkit-bench.
#pragma once

namespace asrkit::bench {

// Decodes a 4096 x 4096 DXT5 texture to RGBA `runs` times and prints its
// time against writing the same bytes into fresh memory and against
// libsquish's decode, each as min/median/max. Returns 0 unless the decode failed.
int RunDecodeBench(int runs);

}  // namespace asrkit::bench
