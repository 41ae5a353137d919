#include "SoundPanel.h"

#include <algorithm>
#include <memory>

#include "WaveformView.h"

namespace gui_preview {

SoundPanel::SoundPanel(PreviewContent& content, TForm& form)
    : payload_(std::move(content.payload)), waveform_(std::move(content.waveform)) {
  if (TSoundPlayer::Available()) {
    play_ = form.Make<TButton>(&form, "PreviewPlay");
    play_->SetCaption("&Play");
    stop_ = form.Make<TButton>(&form, "PreviewStop");
    stop_->SetCaption("&Stop");
    status_ = form.Make<TLabel>(&form, "PreviewStatus");
    play_->SetTabOrder(0);
    stop_->SetTabOrder(1);
    bar_ = {{play_}, {stop_}, {status_, true}};
    player_ = form.Make<TSoundPlayer>("PreviewPlayer");
    player_->OnFinished = [this](TObject*) {
      status_->SetCaption("");
      ShowPlaying(false);
    };
    play_->OnClick = [this](TObject*) { Play(); };
    stop_->OnClick = [this](TObject*) { Stop(); };
    ShowPlaying(false);
  }
  view_ = form.Make<TPaintBox>(&form, "PreviewWaveform");
  view_->OnPaint = [this](TObject*, TCanvas& canvas) {
    PaintWaveform(waveform_, canvas, view_->Width(), view_->Height());
  };
}

void SoundPanel::LayOut(const toolkit::TRect& area) {
  int top = area.Top;
  if (!bar_.empty()) {
    const int bar = RowHeight(bar_);
    LayOutRow(bar_, toolkit::Bounds(area.Left, top, area.Width(), bar));
    top += bar + kSpacing;
  }
  view_->SetBounds(area.Left, top, area.Width(), std::max(0, area.Bottom - top));
}

void SoundPanel::Play() {
  auto stream = std::make_shared<PcmStream>(payload_);
  std::string why_not;
  if (!stream->status().ok()) {
    why_not = stream->status().message();
  } else {
    const auto& facts = stream->facts();
    why_not = player_->Play(static_cast<int>(facts.sample_rate), static_cast<int>(facts.channels),
                            [stream](std::span<std::uint8_t> out) { return stream->Read(out); });
  }
  status_->SetCaption(why_not.empty() ? "Playing" : "Cannot play: " + why_not);
  ShowPlaying(player_->Playing());
}

void SoundPanel::Stop() {
  player_->Stop();
  status_->SetCaption("Stopped");
  ShowPlaying(false);
}

void SoundPanel::ShowPlaying(bool playing) {
  play_->SetEnabled(!playing);
  stop_->SetEnabled(playing);
  // The button that was pressed goes grey; the other one takes the keys.
  (playing ? stop_ : play_)->SetFocus();
}

}  // namespace gui_preview
