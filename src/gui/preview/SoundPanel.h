// A sound in the preview: its waveform, Play and Stop where the program has
// sound output, and Replace from Sound.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "PanelLayout.h"
#include "PcmStream.h"
#include "PreviewContent.h"
#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/PaintBox.h"
#include "toolkit/SoundPlayer.h"

namespace gui_preview {

class SoundPanel : public Panel {
 public:
  // Takes the waveform and the payload from `content`; its controls lie in
  // `form`. Replace from Sound runs `replace`, and is disabled without one.
  SoundPanel(PreviewContent& content, TForm& form, std::function<void()> replace = {});

  void LayOut(const toolkit::TRect& area) override;

  // The payload and waveform of `content` in place of the ones shown; a
  // sound playing stops.
  void ShowSound(const PreviewContent& content);
  // "Error: `text`" beside the buttons, or under them where it does not fit.
  void ShowError(const std::string& text);

 private:
  void Play();
  void Stop();
  void ShowPlaying(bool playing);
  void SetStatus(const std::string& text, bool error);

  std::optional<toolkit::TRect> area_;  // where LayOut last placed the panel
  PayloadBytes payload_;
  asrkit::preview::Waveform waveform_;
  std::vector<RowItem> bar_;
  TSoundPlayer* player_ = nullptr;
  TButton* play_ = nullptr;
  TButton* stop_ = nullptr;
  TButton* replace_ = nullptr;
  TLabel* status_ = nullptr;
  TPaintBox* view_ = nullptr;
};

}  // namespace gui_preview
