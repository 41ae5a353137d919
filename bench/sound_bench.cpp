#include "sound_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "resample.h"
#include "riff_wave.h"
#include "sound_file.h"
#include "wav_encode.h"

extern char** environ;

namespace asrkit::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSeconds = 60;

void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A header for 16-bit PCM, for the layouts below.
Bytes Header(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t align,
             std::uint16_t bits, const Bytes& extra, std::uint32_t data_size) {
  Bytes out = {'R', 'I', 'F', 'F'};
  Put32(out, 0);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, static_cast<std::uint32_t>(16 + (extra.empty() ? 0 : 2 + extra.size())));
  Put16(out, tag);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * align);
  Put16(out, align);
  Put16(out, bits);
  if (!extra.empty()) {
    Put16(out, static_cast<std::uint16_t>(extra.size()));
    out.insert(out.end(), extra.begin(), extra.end());
  }
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, data_size);
  return out;
}

// Music-like stereo: two sweeping tones and a chord, at 16 bits.
Bytes Minute(std::uint32_t rate) {
  const std::size_t frames = kSeconds * rate;
  Bytes wav = Header(1, 2, rate, 4, 16, {}, static_cast<std::uint32_t>(frames * 4));
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double l =
        0.3 * std::sin(2 * M_PI * (100 + 150 * t) * t) + 0.2 * std::sin(2 * M_PI * 440 * t);
    const double r =
        0.3 * std::sin(2 * M_PI * (8000 - 60 * t) * t) + 0.2 * std::sin(2 * M_PI * 554 * t);
    Put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(l * 32767))));
    Put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(r * 32767))));
  }
  const auto riff = static_cast<std::uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i)
    wav[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
  return wav;
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

// Wall time, and the processor time of this process and the children it
// waited for: on a machine others share, the second is what the work cost.
struct Times {
  double wall = 0;
  double cpu = 0;
};

double CpuSeconds() {
  timespec own{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  return own.tv_sec + own.tv_nsec * 1e-9 + seconds(children.ru_utime) + seconds(children.ru_stime);
}

Times TimesOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  const double cpu = CpuSeconds();
  work();
  return {std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpu};
}

double SecondsOf(const std::function<void()>& work) { return TimesOf(work).wall; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool RunSox(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One conversion of a minute, in turns with `sox in.wav -r TO out.wav rate
// -h` on the same file, and its rows. The goal is processor time against the
// whole sox run, which reads the file, resamples and writes 16-bit PCM: the
// row that does the same is judged by it. Ours in memory leaves out the
// reading and writing that sox's time holds, so it is shown, not judged; nor
// is wall time, which on a shared machine says more about the others.
// Returns our resampled samples, or nothing when something failed.
std::vector<float> Conversion(const fs::path& folder, std::uint32_t from, std::uint32_t to,
                              int runs, bool judged) {
  const std::string in = folder / "in.wav";
  const std::string theirs = folder / "sox.wav";
  const std::string ours_path = folder / "ours.wav";
  const std::vector<std::string> sox_command = {"sox",  in,     "-r", std::to_string(to),
                                                theirs, "rate", "-h"};
  WriteAll(in, Minute(from));
  if (!RunSox(sox_command)) {
    std::fprintf(stderr, "sox is needed for the sound rows\n");
    return {};
  }
  const preview::LoadedSound sound = preview::LoadSoundFile(in);
  if (!sound.status.ok()) return {};
  const preview::WaveLayout pcm = preview::ReadWaveLayout(Header(1, 2, to, 4, 16, {}, 0));

  std::vector<Times> resample, whole, sox;
  for (int run = 0; run < runs; ++run) {
    sox.push_back(TimesOf([&] {
      if (!RunSox(sox_command)) std::exit(1);
    }));
    resample.push_back(TimesOf([&] {
      const auto out = preview::Resample(sound.sound.samples, 2, from, to);
      if (out.empty()) std::exit(1);
    }));
    whole.push_back(TimesOf([&] {
      const preview::LoadedSound read = preview::LoadSoundFile(in);
      const auto out = preview::Resample(read.sound.samples, 2, from, to);
      const Bytes data = preview::EncodeWaveData(pcm, out);
      Bytes file = Header(1, 2, to, 4, 16, {}, static_cast<std::uint32_t>(data.size()));
      file.insert(file.end(), data.begin(), data.end());
      WriteAll(ours_path, file);
    }));
  }
  const std::string baseline = "sox in.wav -r " + std::to_string(to) + " out.wav rate -h";
  std::printf("\n60 s of %u Hz stereo to %u Hz, median of %d runs taken in turns\n", from, to,
              runs);
  std::printf("| %-42s | %-4s | %9s | %-35s | %9s | %5s | %5s | %6s |\n", "ours", "", "time",
              "baseline", "time", "ratio", "goal", "");
  const auto row = [&](const char* what, const std::vector<Times>& ours, bool judge) {
    for (const bool cpu : {false, true}) {
      std::vector<double> a, b;
      for (const Times& t : ours) a.push_back(cpu ? t.cpu : t.wall);
      for (const Times& t : sox) b.push_back(cpu ? t.cpu : t.wall);
      const double ratio = Median(a) / Median(b);
      const bool goal = judge && cpu;
      std::printf("| %-42s | %-4s | %6.1f ms | %-35s | %6.1f ms | %4.2fx | %5s | %6s |\n", what,
                  cpu ? "cpu" : "wall", Median(a) * 1e3, baseline.c_str(), Median(b) * 1e3, ratio,
                  goal ? "1.00x" : "-", goal ? (ratio <= 1.0 ? "met" : "MISSED") : "");
    }
  };
  row("read WAV + Resample + write 16-bit WAV", whole, judged);
  row("Resample alone (no file reading or writing)", resample, false);

  // The same sound both ways, so that a fast row is not a wrong one: over
  // the first half minute, where the sweep lies within both filters'
  // passbands at every ratio here (the two differ between 90% and 95% of the
  // Nyquist frequency, where it goes later).
  const preview::LoadedSound ours_read = preview::LoadSoundFile(ours_path);
  const preview::LoadedSound sox_read = preview::LoadSoundFile(theirs);
  if (!ours_read.status.ok() || !sox_read.status.ok()) return {};
  const std::vector<float>& a = ours_read.sound.samples;
  const std::vector<float>& b = sox_read.sound.samples;
  const std::size_t compared = std::min({a.size(), b.size(), std::size_t{to} * (kSeconds / 2) * 2});
  double signal = 0;
  double noise = 0;
  for (std::size_t i = 0; i < compared; ++i) {
    signal += double{b[i]} * b[i];
    noise += (double{a[i]} - b[i]) * (double{a[i]} - b[i]);
  }
  std::printf(
      "ours against sox's output: %zu and %zu samples, over the first 30 s %.1f dB signal to "
      "difference\n",
      a.size(), b.size(), 10 * std::log10(signal / std::max(noise, 1e-30)));
  return preview::Resample(sound.sound.samples, 2, from, to);
}

}  // namespace

int RunSoundBench(int runs) {
  const fs::path folder = fs::temp_directory_path() / "asrkit-sound-bench";
  fs::create_directories(folder);
  // The goal's conversion, then two of other ratios: many phases, and up.
  const std::vector<float> resampled = Conversion(folder, 44100, 22050, runs, true);
  if (resampled.empty() || Conversion(folder, 48000, 44100, runs, false).empty() ||
      Conversion(folder, 22050, 44100, runs, false).empty()) {
    return 1;
  }
  constexpr std::uint32_t kToRate = 22050;

  // The ADPCM encoders' search, for the first minute at 22,050 Hz stereo.
  const Bytes ima = Header(0x11, 2, kToRate, 2048, 4, {0xF9, 0x07}, 0);
  const Bytes ms_extra = {0xF4, 0x03, 7,    0, 0,    1,    0,    0,    0,    2,    0,
                          0xFF, 0,    0,    0, 0,    0xC0, 0,    0x40, 0,    0xF0, 0,
                          0,    0,    0xCC, 1, 0x30, 0xFF, 0x88, 1,    0x18, 0xFF};
  const Bytes ms = Header(2, 2, kToRate, 1024, 4, ms_extra, 0);
  for (const auto& [name, header] :
       {std::pair{"IMA ADPCM stereo", ima}, std::pair{"MS ADPCM stereo", ms}}) {
    const preview::WaveLayout layout_of = preview::ReadWaveLayout(header);
    std::vector<double> times;
    for (int run = 0; run < std::max(1, runs / 3); ++run) {
      times.push_back(SecondsOf([&] { preview::EncodeWaveData(layout_of, resampled); }));
    }
    std::printf("encode 60 s as %s: %.1f ms\n", name, Median(times) * 1e3);
  }
  fs::remove_all(folder);
  return 0;
}

}  // namespace asrkit::bench
