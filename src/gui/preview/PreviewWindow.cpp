/*
 * Builds the non-modal preview form: a facts line, an error line, one panel chosen by the
 * content's view, and an info memo, then lays them out top to bottom. The panels take the pixels,
 * samples or bytes out of the content, while ShowLines fills the text lines from what is left.
 * Replace runs the callback and, on success, refreshes the lines and whichever panel matches the
 * new view, then lays out again, as line heights may change. OpenPreview creates the form under
 * its owner, shrinks it to fit the work area and places it beside the owner before showing it.
 */
#include "PreviewWindow.h"

#include <algorithm>

#include "HexPanel.h"
#include "ShownText.h"
#include "SoundPanel.h"
#include "TexturePanel.h"
#include "WindowPlacement.h"

namespace gui_preview {

namespace {

std::string WindowTitle(const PreviewContent& content) {
  std::string title = "Preview: chunk " + std::to_string(content.number);
  if (!content.name.empty()) title += " - " + gui::ShownText(content.name);
  return title;
}

void SetLine(TLabel& label, const std::string& text) {
  label.SetCaption(gui::ShownText(text));
  // An empty line is hidden, and LayOut also skips it, so it takes no room.
  label.SetVisible(!text.empty());
}

ScreenRect ToScreenRect(const toolkit::TRect& rect) {
  return {rect.Left, rect.Top, rect.Width(), rect.Height()};
}

}  // namespace

PreviewWindow::PreviewWindow(TComponent* owner, PreviewContent content, ReplacePayload replace)
    : TForm(owner, "PreviewWindow"), replace_(std::move(replace)) {
  SetCaption(WindowTitle(content));
  AddShortCut(toolkit::ShortCut(toolkit::Key::kEscape, 0), [this] { Close(); });
  // caFree makes closing destroy the form.
  OnClose = [](TObject*, TCloseAction& action) { action = caFree; };

  facts_ = Make<TLabel>(this, "PreviewFacts");
  error_ = Make<TLabel>(this, "PreviewError");
  error_->SetFontColor(toolkit::ColorOf(0xB0, 0x00, 0x20));
  std::function<void()> click;
  // Without `replace`, `click` stays empty, which the panels take as a disabled Replace button.
  if (replace_) click = [this] { Replace(); };
  switch (content.view) {
    case PreviewView::kImage: {
      auto texture = std::make_unique<TexturePanel>(content, *this, std::move(click));
      // Raw pointer for Replace to reach the texture calls; `panel_` owns the object.
      texture_ = texture.get();
      panel_ = std::move(texture);
      break;
    }
    case PreviewView::kSound: {
      auto sound = std::make_unique<SoundPanel>(content, *this, std::move(click));
      sound_ = sound.get();
      panel_ = std::move(sound);
      break;
    }
    case PreviewView::kHex:
      panel_ = std::make_unique<HexPanel>(content, *this);
      break;
  }
  info_ = Make<TMemo>(this, "PreviewInfo");
  info_->SetReadOnly(true);
  info_->SetWordWrap(false);
  info_->SetTabOrder(10);
  // The panels take the pixels, samples and bytes of `content`, not its lines.
  ShowLines(content);

  // LayOut runs after SetClientSize as well, in case setting the size fires no resize.
  OnResize = [this](TObject*) { LayOut(); };
  SetClientSize(kWidth, kHeight);
  LayOut();
}

void PreviewWindow::ShowLines(const PreviewContent& content) {
  SetLine(*facts_, content.facts);
  SetLine(*error_, content.error);
  std::string info;
  for (const std::string& line : content.info) {
    if (!info.empty()) info += '\n';
    info += gui::ShownText(line);
  }
  info_->SetText(info);
}

void PreviewWindow::Replace() {
  Replacement replaced = replace_();
  // With no content, an empty error means the user cancelled; otherwise the error goes to
  // whichever panel exists, and the hex panel shows none.
  if (!replaced.content) {
    if (replaced.error.empty()) return;
    if (texture_ != nullptr) texture_->ShowError(replaced.error);
    if (sound_ != nullptr) sound_->ShowError(replaced.error);
    return;
  }
  ShowLines(*replaced.content);
  // The new payload has the old one's layout, so it shows as the old one did.
  if (texture_ != nullptr && replaced.content->view == PreviewView::kImage) {
    texture_->ShowTexture(*replaced.content);
  }
  if (sound_ != nullptr && replaced.content->view == PreviewView::kSound) {
    sound_->ShowSound(*replaced.content);
  }
  // The facts and error lines may have appeared, vanished or changed height.
  LayOut();
}

// The controls go before the panel that points at them.
PreviewWindow::~PreviewWindow() { DestroyComponents(); }

void PreviewWindow::LayOut() {
  const toolkit::TRect area =
      toolkit::Bounds(kMargin, kMargin, std::max(0, ClientWidth() - 2 * kMargin),
                      std::max(0, ClientHeight() - 2 * kMargin));
  int top = area.Top;
  for (TLabel* label : {facts_, error_}) {
    if (label->Caption().empty()) continue;
    const int height = label->PreferredSize().Height;
    label->SetBounds(area.Left, top, area.Width(), height);
    top += height + kSpacing;
  }
  // The info memo is nine lines high; `bottom` never goes above `top`, so the panel's height is
  // never negative when room is short.
  const int info = info_->LineHeight() * 9;
  const int bottom = std::max(top, area.Bottom - info - kSpacing);
  // This rect is Left, Top, Right, Bottom, not a width and height.
  panel_->LayOut({area.Left, top, area.Right, bottom});
  info_->SetBounds(area.Left, bottom + kSpacing, area.Width(), info);
}

PreviewWindow* OpenPreview(const asrkit::ArchiveState& state, std::int32_t index, TForm& owner,
                           ReplacePayload replace) {
  // Made through the owner so the owner destroys it with itself.
  auto* window = owner.Make<PreviewWindow>(CopyPreviewContent(state, index), std::move(replace));
  const toolkit::TRect room = owner.WorkArea();
  if (!room.IsEmpty()) {
    // Where its frame is not there before it shows, the owner's is the best
    // guess.
    const toolkit::TRect owner_frame = owner.FrameRect();
    const toolkit::TRect own_frame = window->FrameRect();
    // A frame wider than the client area means the window's own frame is known; else the owner's
    // frame difference stands in for the border sizes.
    const bool framed = own_frame.Width() > window->ClientWidth();
    const TForm& framing = framed ? static_cast<const TForm&>(*window) : owner;
    const int frame_width = (framed ? own_frame : owner_frame).Width() - framing.ClientWidth();
    const int frame_height = (framed ? own_frame : owner_frame).Height() - framing.ClientHeight();
    // The client size only shrinks, to what the work area holds once the frame is added.
    window->SetClientSize(std::min(window->ClientWidth(), room.Width() - frame_width),
                          std::min(window->ClientHeight(), room.Height() - frame_height));
    // PlaceBeside works with the whole frame's size, border included.
    const ScreenPoint at =
        PlaceBeside(ToScreenRect(owner_frame), window->ClientWidth() + frame_width,
                    window->ClientHeight() + frame_height, ToScreenRect(room));
    window->MoveFrameTo({at.x, at.y});
  }
  window->Show();
  return window;
}

}  // namespace gui_preview
