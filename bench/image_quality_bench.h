// The texture encoder's rows of asrkit-bench: quality and time against
// libsquish.
#pragma once

namespace asrkit::bench {

// Encodes three pictures made here (photograph-like, flat colours, hard alpha
// edges) in each layout we write, DXT1, DXT3 and DXT5 also with libsquish's
// cluster fit, decodes them with our decoder, and prints each one's PSNR
// against the picture and its time. Returns 0 unless an encode failed.
int RunImageQualityBench();

}  // namespace asrkit::bench
