// Replace from Sound, on the row menu and in a sound's preview: a WAV file
// the user picks, re-encoded as the chunk's sound, with one log line, the
// title marked and the step undoable; another rate resampled only when the
// user says so; each refusal with the core's text and nothing changed; and
// the entry offered on the rows of sounds the encoder can write only.
#include <algorithm>
#include <functional>

#include "../media/dds_builder.h"
#include "../media/wav_builder.h"
#include "preview.h"
#include "preview_fixture.h"
#include "sound_convert.h"
#include "sound_file.h"
#include "toolkit/PaintBox.h"
#include "toolkit/Testing.h"

namespace guitest {
namespace {

namespace pv = asrkit::preview;
namespace ui = toolkit::testing;
using asrkit::testing::Archive;
using asrkit::testing::Bytes;
using asrkit::testing::Payload;
using asrkit::testing::PlainChunk;
using asrkit::testing::ResourceChunk;
using asrkit::testing::Wav;
using asrkit::testing::WavOf;
using gui_preview::PreviewWindow;

constexpr const char* kEntry = "Replace from Sound...";
constexpr const char* kDialog = "ReplaceSoundDialog";

// A square wave at nearly full scale, so that its waveform fills the band
// where silence leaves only the middle rule.
std::vector<std::int16_t> Square(std::size_t frames, std::size_t channels) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames * channels; ++i) {
    samples.push_back(static_cast<std::int16_t>((i / channels / 10) % 2 == 0 ? 30000 : -30000));
  }
  return samples;
}

// The chunk's sound: a tenth of a second of mono 16-bit silence at 22,050 Hz.
const Bytes kSilence = Wav({.rate = 22050}, std::vector<std::int16_t>(2205, 0));

class ReplaceSoundTest : public PreviewTest {
 public:
  // A WAV file of a square wave in the window test's folder; its path.
  std::string Sound(const std::string& name, std::uint32_t rate, std::uint16_t channels = 1,
                    std::size_t frames = 4410) {
    return Write(name, Wav({.channels = channels, .rate = rate}, Square(frames, channels)));
  }
  std::string WriteBytes(const std::string& name, const Bytes& bytes) { return Write(name, bytes); }
  std::string PathOf(const std::string& name) const { return dir / name; }

 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    Activate();
    archive = Write("level1.asr", Archive(chunks));
    Open(archive);
    start = LogCount();
  }

  // Chooses the entry on `row`'s menu, then answers what it asks by `script`.
  template <typename Script>
  void Choose(int row, Script script) {
    dialogs.ChooseMenuEntry(kEntry);
    script();
    ui::RightClickRow(*form->Tabela, row);
    ui::ProcessEvents();
  }
  Bytes ChunkOf(int row) const {
    const auto bytes = asrkit::ChunkBytes(form->State, row - 1);
    return Bytes(bytes.begin(), bytes.end());
  }
  Bytes PayloadOf(int row) const {
    const auto payload = pv::ResourcePayload(form->State, row - 1);
    return Bytes(payload.begin(), payload.end());
  }
  std::string Title() const { return form->Caption(); }

  // Rows: the sound, a texture, a plain chunk, a GSM 6.10 sound (which has no
  // encoder), and a payload that starts as a sound but is cut short.
  const std::vector<Bytes> chunks = {
      ResourceChunk("snd\\step.wav", kSilence),
      ResourceChunk("tex\\rock.tga", asrkit::testing::SmallDxt5()),
      PlainChunk("WXYZ", 20),
      ResourceChunk(
          "snd\\voice.wav",
          WavOf({.tag = 0x31, .byte_rate = 1625, .block_align = 65, .bits = 0}, Bytes(65, 0))),
      ResourceChunk("snd\\cut.wav", Payload("RIFF", 40)),
  };
  std::string archive;
};

// The payload the core makes of the file at `path` in place of kSilence, as
// the chunk holds it: padded to a multiple of four bytes.
Bytes Encoded(const std::string& path, bool resample) {
  const pv::LoadedSound sound = pv::LoadSoundFile(path);
  EXPECT_TRUE(sound.status.ok()) << sound.status.message();
  const pv::ConvertedSound converted =
      pv::EncodeSoundLike(kSilence, sound.sound, {.resample = resample});
  EXPECT_TRUE(converted.status.ok()) << converted.status.message();
  Bytes padded = converted.bytes;
  padded.resize((padded.size() + 3) / 4 * 4, 0);
  return padded;
}

// What the user picks and answers, and what the window must make of it.
struct SoundCase {
  const char* name;
  std::function<std::string(ReplaceSoundTest&, ScriptedDialogs&)> script;  // the file picked
  // Whether the file replaces the sound, and then whether it was resampled.
  bool replaced = false;
  bool resample = false;
  // The log line of a refusal, from the file picked; a success logs "File loaded: ...".
  std::function<std::string(const std::string&)> refusal;
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class SoundCaseTest : public ReplaceSoundTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundCaseTest, ReplacesOrChangesNothing) {
  const SoundCase& c = GetParam();
  const Bytes original = ChunkOf(1);
  std::string path;
  Choose(1, [&] { path = c.script(*this, dialogs); });

  const auto asked =
      std::find_if(dialogs.Asked().begin(), dialogs.Asked().end(),
                   [](const toolkit::DialogRequest& r) { return r.name == kDialog; });
  ASSERT_NE(asked, dialogs.Asked().end()) << "no file dialog";
  EXPECT_EQ(asked->filter,
            "Sounds (*.wav;*.ogg)|*.wav;*.ogg|WAV (*.wav)|*.wav|Ogg Vorbis (*.ogg)|*.ogg|"
            "All files (*.*)|*.*");

  if (c.replaced) {
    EXPECT_EQ(PayloadOf(1), Encoded(path, c.resample));
    EXPECT_EQ(LogFrom(start), Lines{"File loaded: 1: " + Shown(path)});
    EXPECT_EQ(Title(), "*" + Shown(archive));
    EXPECT_EQ(Cell(4, 1), std::to_string(ChunkOf(1).size()));
  } else {
    EXPECT_EQ(ChunkOf(1), original);
    EXPECT_EQ(LogFrom(start), c.refusal ? Lines{Shown(c.refusal(path))} : Lines{});
    EXPECT_EQ(Title(), Shown(archive)) << "nothing to save";
    Key('Z', toolkit::ssCtrl);
    EXPECT_EQ(ChunkOf(1), original) << "nothing to undo";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundCaseTest,
    ::testing::Values(
        // Stereo, mixed down to the chunk's one channel.
        SoundCase{"SameRate",
                  [](ReplaceSoundTest& t, ScriptedDialogs& d) {
                    const std::string wav = t.Sound("new.wav", 22050, 2);
                    d.AcceptFile(kDialog, wav);
                    return wav;
                  },
                  true},
        SoundCase{"OtherRateResampled",
                  [](ReplaceSoundTest& t, ScriptedDialogs& d) {
                    const std::string wav = t.Sound("fast.wav", 44100);
                    d.AcceptFile(kDialog, wav);
                    d.AnswerBox(true);
                    return wav;
                  },
                  true, true},
        SoundCase{"OtherRateNotResampled",
                  [](ReplaceSoundTest& t, ScriptedDialogs& d) {
                    const std::string wav = t.Sound("fast.wav", 44100);
                    d.AcceptFile(kDialog, wav);
                    d.AnswerBox(false);
                    return wav;
                  },
                  false, false,
                  [](const std::string&) {
                    return std::string("Chunk 1: the sound is 44,100 Hz, the chunk's 22,050 Hz");
                  }},
        SoundCase{"NotAudio",
                  [](ReplaceSoundTest& t, ScriptedDialogs& d) {
                    const std::string path = t.WriteBytes("notes.wav", Payload("TEXT", 40));
                    d.AcceptFile(kDialog, path);
                    return path;
                  },
                  false, false,
                  [](const std::string& path) { return pv::LoadSoundFile(path).status.message(); }},
        SoundCase{"NoSamples",
                  [](ReplaceSoundTest& t, ScriptedDialogs& d) {
                    const std::string path = t.Sound("empty.wav", 22050, 1, 0);
                    d.AcceptFile(kDialog, path);
                    return path;
                  },
                  false, false,
                  [](const std::string& path) { return pv::LoadSoundFile(path).status.message(); }},
        SoundCase{"NoSuchFile",
                  [](ReplaceSoundTest& t, ScriptedDialogs& d) {
                    const std::string path = t.PathOf("gone.ogg");
                    d.AcceptFile(kDialog, path);
                    return path;
                  },
                  false, false,
                  [](const std::string& path) { return pv::LoadSoundFile(path).status.message(); }},
        SoundCase{"Cancelled",
                  [](ReplaceSoundTest&, ScriptedDialogs& d) {
                    d.CancelFile(kDialog);
                    return std::string();
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplaceSoundTest, TheResampleQuestionSaysBothRates) {
  const std::string wav = Sound("fast.wav", 44100);
  Choose(1, [&] {
    dialogs.AcceptFile(kDialog, wav);
    dialogs.AnswerBox(false);
  });
  ASSERT_EQ(dialogs.Asked().back().kind, toolkit::DialogKind::kOkCancel);
  EXPECT_EQ(dialogs.Asked().back().text,
            "Chunk 1: the sound is 44,100 Hz, the chunk's 22,050 Hz: resample it?");
  EXPECT_EQ(dialogs.Asked().back().caption, "Replace from Sound");
}

TEST_F(ReplaceSoundTest, UndoBringsTheOldSoundBackAndRedoTheNewOne) {
  const Bytes original = ChunkOf(1);
  const std::string wav = Sound("new.wav", 22050);
  Choose(1, [&] { dialogs.AcceptFile(kDialog, wav); });
  const Bytes replaced = ChunkOf(1);
  ASSERT_NE(replaced, original);

  Key('Z', toolkit::ssCtrl);
  EXPECT_EQ(ChunkOf(1), original);
  EXPECT_EQ(Log().back(), "Undone: sound of chunk 1 loaded from " + Shown(wav));
  EXPECT_EQ(Title(), Shown(archive));

  Key('Y', toolkit::ssCtrl);
  EXPECT_EQ(ChunkOf(1), replaced);
  EXPECT_EQ(Log().back(), "Redone: sound of chunk 1 loaded from " + Shown(wav));
  EXPECT_EQ(Title(), "*" + Shown(archive));

  // Saved, the archive holds the new sound and the other chunks as they were.
  const std::string saved = dir / "saved.asr";
  dialogs.AnswerBox(true);
  dialogs.AcceptFile("SaveFileDialog", saved);
  Click("SaveButton");
  EXPECT_EQ(asrkit::testing::ReadFile(saved),
            Archive({replaced, chunks[1], chunks[2], chunks[3], chunks[4]}));
}

TEST_F(ReplaceSoundTest, TheDialogOpensAtTheFileChosenLast) {
  const std::string wav = Sound("new.wav", 22050);
  Choose(1, [&] { dialogs.AcceptFile(kDialog, wav); });
  Choose(1, [&] { dialogs.CancelFile(kDialog); });
  EXPECT_EQ(dialogs.Asked().back().name, kDialog);
  EXPECT_EQ(dialogs.Asked().back().fileName, wav);
}

TEST_F(ReplaceSoundTest, IsOfferedForSoundsItCanEncodeOnly) {
  const std::vector<bool> offered = {true, false, false, false, false};
  for (int row = 1; row <= static_cast<int>(offered.size()); ++row) {
    dialogs.ChooseMenuEntry("");
    ui::RightClickRow(*form->Tabela, row);
    const toolkit::DialogRequest* menu = dialogs.LastMenu();
    ASSERT_NE(menu, nullptr);
    const auto entry =
        std::find_if(menu->menu.begin(), menu->menu.end(),
                     [](const toolkit::MenuEntry& e) { return e.caption == kEntry; });
    ASSERT_NE(entry, menu->menu.end()) << "row " << row;
    EXPECT_EQ(entry->enabled, offered[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  EXPECT_EQ(LogCount(), start);
}

// ---------------------------------------------------------------------------
// The preview's button

// Whether the wave's colour shows anywhere on line `y` of `picture`.
bool WaveOnLine(const toolkit::TPicture& picture, int y) {
  for (int x = 0; x < picture.Width; ++x) {
    if (picture.Pixel(x, y) == toolkit::TRgba{0x6C, 0xC4, 0x6C, 0xFF}) return true;
  }
  return false;
}

TEST_F(ReplaceSoundTest, ThePreviewShowsTheNewWaveformAndFacts) {
  PreviewWindow* window = Preview(1);
  ASSERT_NE(window, nullptr);
  auto* replace = Find<TButton>(window, "PreviewReplaceSound");
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->Caption(), kEntry);
  EXPECT_TRUE(replace->Enabled());
  auto* waveform = Find<TPaintBox>(window, "PreviewWaveform");
  ASSERT_NE(waveform, nullptr);
  toolkit::TPicture shown = ui::Grab(*waveform);
  ASSERT_FALSE(shown.Empty());
  // Silence: nothing above or below the middle rule.
  EXPECT_FALSE(WaveOnLine(shown, shown.Height / 4));
  EXPECT_FALSE(WaveOnLine(shown, shown.Height * 3 / 4));

  const std::string wav = Sound("fast.wav", 44100, 2, 8820);
  dialogs.AcceptFile(kDialog, wav);
  dialogs.AnswerBox(true);
  ui::Click(*replace);
  EXPECT_EQ(LogFrom(start), Lines{"File loaded: 1: " + Shown(wav)});
  EXPECT_EQ(Title(), "*" + Shown(archive));
  EXPECT_EQ(Text(window, "PreviewFacts"),
            "Sound: 1 channel, 22050 Hz, 16 bits, 4410 frames, 0.200 s");
  EXPECT_EQ(Text(window, "PreviewStatus"), "");
  const std::string size = "Size: " + std::to_string(ChunkOf(1).size()) + " bytes";
  EXPECT_TRUE(Contains(Text(window, "PreviewInfo"), size)) << Text(window, "PreviewInfo");
  shown = ui::Grab(*waveform);
  EXPECT_TRUE(WaveOnLine(shown, shown.Height / 4));
  EXPECT_TRUE(WaveOnLine(shown, shown.Height * 3 / 4));
}

TEST_F(ReplaceSoundTest, APreviewSaysWhyItReplacedNothing) {
  PreviewWindow* window = Preview(1);
  ASSERT_NE(window, nullptr);
  const Bytes original = ChunkOf(1);
  dialogs.AcceptFile(kDialog, Sound("fast.wav", 44100));
  dialogs.AnswerBox(false);
  ui::Click(*Find<TButton>(window, "PreviewReplaceSound"));
  const std::string refusal = "Chunk 1: the sound is 44,100 Hz, the chunk's 22,050 Hz";
  EXPECT_EQ(Text(window, "PreviewStatus"), "Error: " + refusal);
  // Whole, beside the buttons or under them, and above the waveform.
  auto* status = Find<TLabel>(window, "PreviewStatus");
  auto* replace = Find<TButton>(window, "PreviewReplaceSound");
  EXPECT_GE(status->BoundsRect().Width(), status->PreferredSize().Width);
  EXPECT_TRUE(status->BoundsRect().Left >= replace->BoundsRect().Right ||
              status->BoundsRect().Top >= replace->BoundsRect().Bottom);
  EXPECT_LE(status->BoundsRect().Bottom, Find<TPaintBox>(window, "PreviewWaveform")->Top());
  EXPECT_EQ(LogFrom(start), Lines{refusal});
  EXPECT_EQ(ChunkOf(1), original);
  EXPECT_EQ(Title(), Shown(archive));
  EXPECT_EQ(Text(window, "PreviewFacts"),
            "Sound: 1 channel, 22050 Hz, 16 bits, 2205 frames, 0.100 s");
}

}  // namespace
}  // namespace guitest
