/*
 * Shows a sound as a waveform under a button bar, with Play and Stop only when a sound player is
 * available, plus a Replace from Sound button. Play builds a fresh PcmStream over the held payload
 * for each playing and hands the player a callback that reads from it. Every status change lays
 * the panel out again, because the status label sits beside the buttons only when it fits there.
 * ShowSound stops any playing, then swaps in the new payload and waveform and repaints.
 */
#include "SoundPanel.h"

#include <algorithm>
#include <memory>

#include "WaveformView.h"

namespace gui_preview {

namespace {

constexpr toolkit::TColor kErrorColor = toolkit::ColorOf(0xB0, 0x00, 0x20);

}  // namespace

SoundPanel::SoundPanel(PreviewContent& content, TForm& form, std::function<void()> replace)
    : payload_(std::move(content.payload)), waveform_(std::move(content.waveform)) {
  // Counting tab order lets Replace follow Play and Stop when they exist and come first when they
  // do not.
  int order = 0;
  if (TSoundPlayer::Available()) {
    play_ = form.Make<TButton>(&form, "PreviewPlay");
    play_->SetCaption("&Play");
    stop_ = form.Make<TButton>(&form, "PreviewStop");
    stop_->SetCaption("&Stop");
    play_->SetTabOrder(order++);
    stop_->SetTabOrder(order++);
    bar_ = {{play_}, {stop_}};
    player_ = form.Make<TSoundPlayer>("PreviewPlayer");
    // When playback ends by itself the status clears and Play is enabled again.
    player_->OnFinished = [this](TObject*) {
      SetStatus({}, false);
      ShowPlaying(false);
    };
    play_->OnClick = [this](TObject*) { Play(); };
    stop_->OnClick = [this](TObject*) { Stop(); };
  }
  replace_ = form.Make<TButton>(&form, "PreviewReplaceSound");
  replace_->SetCaption("Replace from Sound...");
  replace_->SetEnabled(static_cast<bool>(replace));
  replace_->SetTabOrder(order++);
  if (replace) replace_->OnClick = [replace = std::move(replace)](TObject*) { replace(); };
  bar_.push_back({replace_});
  status_ = form.Make<TLabel>(&form, "PreviewStatus");
  view_ = form.Make<TPaintBox>(&form, "PreviewWaveform");
  view_->OnPaint = [this](TObject*, TCanvas& canvas) {
    PaintWaveform(waveform_, canvas, view_->Width(), view_->Height());
  };
  // ShowPlaying uses the Play and Stop buttons, which exist only with a player.
  if (player_ != nullptr) ShowPlaying(false);
}

void SoundPanel::LayOut(const toolkit::TRect& area) {
  area_ = area;
  int buttons = 0;
  // Each button adds its spacing: buttons of 80, 80 and 140 give 318, so the status goes beside
  // them only if it is at most the area's width less 318.
  for (const RowItem& item : bar_) buttons += item.control->PreferredSize().Width + kSpacing;
  // A reason too long for the room beside the buttons gets a line of its own.
  const int status_width = status_->PreferredSize().Width;
  const bool beside = status_width <= area.Width() - buttons;
  std::vector<RowItem> row = bar_;
  if (beside) row.push_back({status_, true});
  const int bar = RowHeight(row);
  LayOutRow(row, toolkit::Bounds(area.Left, area.Top, area.Width(), bar));
  int top = area.Top + bar + kSpacing;
  if (!beside) {
    const int height = status_->PreferredSize().Height;
    status_->SetBounds(area.Left, top, area.Width(), height);
    top += height + kSpacing;
  }
  view_->SetBounds(area.Left, top, area.Width(), std::max(0, area.Bottom - top));
}

void SoundPanel::ShowSound(const PreviewContent& content) {
  // Stopped first so the old sound does not play on against the new waveform.
  if (player_ != nullptr && player_->Playing()) {
    player_->Stop();
    ShowPlaying(false);
  }
  payload_ = content.payload;
  waveform_ = content.waveform;
  SetStatus({}, false);
  view_->Invalidate();
}

void SoundPanel::ShowError(const std::string& text) { SetStatus("Error: " + text, true); }

void SoundPanel::Play() {
  // A new stream per Play starts at the first frame; the callback holds its own pointer to it, so
  // the stream lives as long as the callback does.
  auto stream = std::make_shared<PcmStream>(payload_);
  std::string why_not;
  if (!stream->status().ok()) {
    why_not = stream->status().message();
  } else {
    const auto& facts = stream->facts();
    why_not = player_->Play(static_cast<int>(facts.sample_rate), static_cast<int>(facts.channels),
                            [stream](std::span<std::uint8_t> out) { return stream->Read(out); });
  }
  // An empty reason from the player means playback started.
  SetStatus(why_not.empty() ? "Playing" : "Cannot play: " + why_not, false);
  // The buttons follow whether the player is really playing, not whether starting was tried.
  ShowPlaying(player_->Playing());
}

void SoundPanel::Stop() {
  player_->Stop();
  SetStatus("Stopped", false);
  ShowPlaying(false);
}

void SoundPanel::ShowPlaying(bool playing) {
  play_->SetEnabled(!playing);
  stop_->SetEnabled(playing);
  // The button that was pressed goes grey; the other one takes the keys.
  (playing ? stop_ : play_)->SetFocus();
}

void SoundPanel::SetStatus(const std::string& text, bool error) {
  status_->SetCaption(text);
  status_->SetFontColor(error ? kErrorColor : toolkit::clDefault);
  // `area_` is unset until the first LayOut; after that a status of a new length may move the
  // label beside the buttons or onto its own line.
  if (area_) LayOut(*area_);
}

}  // namespace gui_preview
