// The preview behind the Edit button: a separate, non-modal window showing a
// texture, a sound's waveform or a chunk's bytes, with the chunk's info lines.
// It works from its own copy of what it shows and never touches the archive.
// Escape closes it.
#pragma once

#include <QWidget>

#include "PreviewContent.h"

namespace gui_preview {

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  // A top-level window owned by `owner`, deleted when closed.
  PreviewWindow(PreviewContent content, QWidget* owner);

  // The size it opens at, frame not included, where the screen has room.
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 560;
};

// Copies chunk `index` (0-based) of `state` and shows it in a new window
// beside `owner`.
PreviewWindow* OpenPreview(const asrkit::ArchiveState& state, std::int32_t index, QWidget* owner);

}  // namespace gui_preview
