#include "decode_bench.h"

#include <squish.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "dds_decode.h"

namespace asrkit::bench {

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSide = 4096;
constexpr std::size_t kRgbaBytes = std::size_t{kSide} * kSide * 4;

void PutLE32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A DXT5 texture of random blocks: every colour and alpha mode, no block
// alike, so that nothing is cheaper than in a real texture.
Bytes RandomDxt5() {
  Bytes payload(128 + std::size_t{kSide / 4} * (kSide / 4) * 16);
  std::mt19937 random(7);
  for (std::size_t i = 128; i < payload.size(); ++i)
    payload[i] = static_cast<std::uint8_t>(random());
  std::memcpy(payload.data(), "DDS ", 4);
  PutLE32(payload, 4, 124);
  PutLE32(payload, 8, 0x1007);
  PutLE32(payload, 12, kSide);
  PutLE32(payload, 16, kSide);
  PutLE32(payload, 28, 1);
  PutLE32(payload, 76, 32);
  PutLE32(payload, 80, 0x4);  // FourCC
  std::memcpy(payload.data() + 84, "DXT5", 4);
  return payload;
}

struct Spread {
  double min, median, max;  // milliseconds
};

using Work = std::function<std::shared_ptr<void>()>;

// Each run's result is dropped after its clock stops, so that every run
// writes into memory the system has just handed out, as a first decode does.
double Milliseconds(const Work& work) {
  const auto start = Clock::now();
  std::shared_ptr<void> result = work();
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  result.reset();
  return elapsed;
}

Spread SpreadOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2], times.back()};
}

std::shared_ptr<std::uint8_t[]> FreshMemory() {
  return std::make_unique_for_overwrite<std::uint8_t[]>(kRgbaBytes);
}

void PrintRow(const char* what, const Spread& spread, const Spread& base) {
  std::printf("| %-40s | %7.1f | %7.1f | %7.1f | %6.2fx | %6.2fx |\n", what, spread.min,
              spread.median, spread.max, spread.median / base.median, spread.min / base.min);
}

}  // namespace

int RunDecodeBench(int runs) {
  const Bytes payload = RandomDxt5();
  bool ok = true;

  const Work works[] = {
      [] {
        auto memory = FreshMemory();
        std::memset(memory.get(), 0x5A, kRgbaBytes);
        return std::shared_ptr<void>(memory);
      },
      [&] {
        auto decoded = std::make_shared<preview::DdsImage>(preview::DecodeDds(payload));
        ok = ok && decoded->status.ok();
        return std::shared_ptr<void>(decoded);
      },
      [&] {
        auto rgba = FreshMemory();
        squish::DecompressImage(rgba.get(), kSide, kSide, payload.data() + 128, squish::kDxt5);
        return std::shared_ptr<void>(rgba);
      },
  };
  // Taken in turn, so that what else the machine does weighs on all three alike.
  std::vector<double> times[3];
  for (int run = 0; run < runs; ++run) {
    for (int w = 0; w < 3; ++w) times[w].push_back(Milliseconds(works[w]));
  }
  const Spread memset_fresh = SpreadOf(times[0]);
  const Spread ours = SpreadOf(times[1]);
  const Spread squish = SpreadOf(times[2]);

  std::printf("\nDXT5 %u x %u to RGBA (%zu MiB), %d runs; ratios against the memset\n", kSide,
              kSide, kRgbaBytes >> 20, runs);
  std::printf("| %-40s | %7s | %7s | %7s | %7s | %7s |\n", "", "min ms", "median", "max ms",
              "median", "min");
  PrintRow("memset into fresh memory (baseline)", memset_fresh, memset_fresh);
  PrintRow("DecodeDds", ours, memset_fresh);
  PrintRow("libsquish DecompressImage", squish, memset_fresh);
  // Judged on the best runs, as the archive rows are: on a shared machine
  // the others carry whatever else it was doing.
  const bool met = squish.min / ours.min >= 4 && ours.min / memset_fresh.min <= 3;
  std::printf(
      "libsquish / DecodeDds: min %.2fx, median %.2fx, max %.2fx; goals (on the best runs): "
      "within 3x of the memset, at least 4x faster than libsquish: %s\n",
      squish.min / ours.min, squish.median / ours.median, squish.max / ours.max,
      met ? "met" : "MISSED");
  return ok ? 0 : 1;
}

}  // namespace asrkit::bench
