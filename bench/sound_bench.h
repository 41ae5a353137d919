// The sound rows of asrkit-bench: the resampler against sox's.
#pragma once

namespace asrkit::bench {

// Resamples 60 s of 44,100 Hz stereo to 22,050 Hz, in turns with `sox in.wav
// -r 22050 out.wav rate -h` on the same file, `runs` times each, and prints
// the medians: ours doing what the sox process does (read the WAV, resample,
// write 16-bit PCM), judged against it by processor time, and ours in
// process; and how far our output lies from sox's. The same for 48,000 to
// 44,100 Hz and 22,050 to 44,100 Hz, unjudged. Then the time our ADPCM
// encoders take for the first minute. Returns 0 unless something failed.
int RunSoundBench(int runs);

}  // namespace asrkit::bench
