// TSoundPlayer on the system's wave output (winmm): a few short buffers
// in the device's queue, each filled from the caller's source again when
// the device has played it, so that Stop is heard at once and a long sound
// is never held whole.
#include "toolkit/SoundPlayer.h"

#include <array>
#include <vector>

#include "toolkit/win32/Win32Control.h"

namespace toolkit {

namespace {

// Class of the hidden window that the wave device reports finished buffers to.
constexpr wchar_t kSoundClass[] = L"AsrkitSound";
// Each buffer holds about this much sound, so the three buffers queue at most about 600 ms.
constexpr int kBufferMilliseconds = 200;

}  // namespace

class TSoundPlayer::Impl {
 public:
  explicit Impl(TSoundPlayer& player) : player_(player) {}
  // The device is closed before the window that receives its reports goes away.
  ~Impl() {
    Release();
    if (window_ != nullptr) ::DestroyWindow(window_);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Returns an empty string on success, else a message for the user. Any earlier playback is
  // released first, so one Impl plays one sound at a time.
  std::string Play(int sampleRate, int channels, TSource source) {
    Release();
    if (window_ == nullptr) window_ = MakeWindow();
    if (window_ == nullptr || sampleRate <= 0 || channels <= 0) {
      return "the sound output could not be opened";
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
    format.wBitsPerSample = 16;
    // 16-bit samples: two bytes per channel per frame. For 44100 Hz stereo a frame is 4 bytes and
    // a second is 176400 bytes.
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    HWAVEOUT out = nullptr;
    // With CALLBACK_WINDOW the device posts MM_WOM_DONE to window_, so refilling runs on this
    // thread's message loop.
    const MMRESULT opened = ::waveOutOpen(&out, WAVE_MAPPER, &format,
                                          reinterpret_cast<DWORD_PTR>(window_), 0, CALLBACK_WINDOW);
    if (opened == WAVERR_BADFORMAT) {
      return "the sound output takes no " + std::to_string(channels) + "-channel sound at " +
             std::to_string(sampleRate) + " Hz";
    }
    if (opened == MMSYSERR_NODRIVER || opened == MMSYSERR_BADDEVICEID) {
      return "no sound output device";
    }
    if (opened != MMSYSERR_NOERROR) return "the sound output could not be opened";
    out_ = out;
    source_ = std::move(source);
    ended_ = false;
    // Whole frames in each buffer.
    const std::size_t bytes = static_cast<std::size_t>(format.nAvgBytesPerSec) *
                              kBufferMilliseconds / 1000 / format.nBlockAlign * format.nBlockAlign;
    for (Buffer& buffer : buffers_) {
      // A very low rate can round to zero bytes (1 Hz mono gives 2 * 200 / 1000 = 0), so each
      // buffer holds at least one frame.
      buffer.bytes.assign(std::max<std::size_t>(bytes, format.nBlockAlign), 0);
      if (!Queue(buffer)) break;
    }
    // The finish event is posted rather than called, so OnFinished reaches the caller only after
    // Play has returned.
    if (queued_ == 0) {  // nothing to play: over at once
      Release();
      win32::PostCall(&player_, [this] { CallEvent(player_.OnFinished, &player_); });
    }
    return {};
  }

  void Release() {
    // Does nothing when no device is open, so Stop, the destructor and Play may each call it in
    // turn.
    if (out_ == nullptr) return;
    ::waveOutReset(out_);
    for (Buffer& buffer : buffers_) {
      if ((buffer.header.dwFlags & WHDR_PREPARED) != 0) {
        ::waveOutUnprepareHeader(out_, &buffer.header, sizeof buffer.header);
      }
      // Cleared headers carry no WHDR_DONE, so Played passes over them if a late report arrives.
      buffer.header = {};
    }
    ::waveOutClose(out_);
    out_ = nullptr;
    queued_ = 0;
    // Dropping the source also releases whatever it captured.
    source_ = nullptr;
  }

  // True from a successful open until Release, including once every buffer has played but before
  // Played runs.
  bool Playing() const { return out_ != nullptr; }

 private:
  struct Buffer {
    std::vector<std::uint8_t> bytes;
    WAVEHDR header{};
  };

  // wParam names the device and lParam the finished header; the Impl comes from the pointer
  // MakeWindow stored in the window.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_WOM_DONE) {
      auto* impl = reinterpret_cast<Impl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      return win32::Guarded([&]() -> LRESULT {
        // A buffer of a device since closed (after Stop) is no news.
        if (impl != nullptr && reinterpret_cast<HWAVEOUT>(wParam) == impl->out_) {
          impl->Played(*reinterpret_cast<WAVEHDR*>(lParam));
        }
        return 0;
      });
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  HWND MakeWindow() {
    // Registered once per process; a failed registration shows up as CreateWindowExW returning
    // null.
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = WindowProc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = kSoundClass;
      return ::RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    // HWND_MESSAGE makes a message-only window: never shown, it only receives the device's
    // messages.
    const HWND window = ::CreateWindowExW(0, kSoundClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    return window;
  }

  // Fills `buffer` from the source and hands it to the device; false at
  // the source's end.
  bool Queue(Buffer& buffer) {
    // Once the source has ended, no buffer is filled again until the next Play resets ended_.
    if (ended_) return false;
    // The source reports how many bytes it wrote; only that many are played, so the last buffer
    // may be short.
    const std::size_t got = source_(buffer.bytes);
    if (got == 0) {
      ended_ = true;
      return false;
    }
    // The header is reset on every reuse because the device left its flags from the previous
    // round.
    buffer.header = {};
    buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.bytes.data());
    buffer.header.dwBufferLength = static_cast<DWORD>(got);
    if (::waveOutPrepareHeader(out_, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) {
      ended_ = true;
      return false;
    }
    if (::waveOutWrite(out_, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) {
      ::waveOutUnprepareHeader(out_, &buffer.header, sizeof buffer.header);
      ended_ = true;
      return false;
    }
    // queued_ counts buffers the device holds; Played decrements it for each one returned.
    ++queued_;
    return true;
  }

  // Unprepares each finished buffer and refills it. When the source has ended no refill succeeds,
  // so queued_ falls 3, 2, 1, 0, and at 0 the device is released and OnFinished fires.
  void Played(WAVEHDR& header) {
    for (Buffer& buffer : buffers_) {
      // Only a buffer the device has done with: a report that comes late,
      // after Stop, may name one queued again since.
      if (&buffer.header != &header || (header.dwFlags & WHDR_DONE) == 0) continue;
      ::waveOutUnprepareHeader(out_, &header, sizeof header);
      --queued_;
      Queue(buffer);
    }
    if (queued_ > 0) return;
    Release();
    // Called directly here, since this already runs from the message loop.
    CallEvent(player_.OnFinished, &player_);
  }

  TSoundPlayer& player_;
  HWND window_ = nullptr;  // where the device reports a buffer played
  HWAVEOUT out_ = nullptr;
  TSource source_;
  std::array<Buffer, 3> buffers_;
  int queued_ = 0;
  bool ended_ = false;
};

bool TSoundPlayer::Available() { return true; }

TSoundPlayer::TSoundPlayer(TComponent* Owner, std::string Name)
    : TComponent(Owner, std::move(Name)), impl_(std::make_unique<Impl>(*this)) {}

// Drops posted calls that still point at this player, such as a pending finish event, before the
// Impl is destroyed.
TSoundPlayer::~TSoundPlayer() {
  win32::CancelCalls(this);
  impl_.reset();
}

std::string TSoundPlayer::Play(int sampleRate, int channels, TSource source) {
  // Cancelling first keeps a finish event posted for an earlier sound from arriving after the new
  // one has started.
  win32::CancelCalls(this);
  return impl_->Play(sampleRate, channels, std::move(source));
}

void TSoundPlayer::Stop() {
  // Cancelling first keeps a finish already posted from reaching the caller after Stop.
  win32::CancelCalls(this);
  impl_->Release();
}

bool TSoundPlayer::Playing() const { return impl_->Playing(); }

}  // namespace toolkit
