// A sound in the preview: its waveform, and Play and Stop where the program
// has sound output.
#pragma once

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
  // `form`.
  SoundPanel(PreviewContent& content, TForm& form);

  void LayOut(const toolkit::TRect& area) override;

 private:
  void Play();
  void Stop();
  void ShowPlaying(bool playing);

  PayloadBytes payload_;
  asrkit::preview::Waveform waveform_;
  std::vector<RowItem> bar_;
  TSoundPlayer* player_ = nullptr;
  TButton* play_ = nullptr;
  TButton* stop_ = nullptr;
  TLabel* status_ = nullptr;
  TPaintBox* view_ = nullptr;
};

}  // namespace gui_preview
