/*
 * Builds the texture preview's controls in the form and keeps them in step with one another.
 * Choosing a level decodes the shared payload again into level_image_. The channel choice then
 * turns that image into the view's picture. The zoom box, the view's zoom steps and the keyboard
 * shortcuts either switch on fit mode or set a fixed scale. ApplyZoom runs after every new
 * picture, every resize in fit mode and every zoom change, recomputing the fitted scale and
 * matching the zoom box to it. Messages go through SetStatus, which lays the panel out again only
 * once LayOut has supplied an area.
 */
#include "TexturePanel.h"

#include <algorithm>

#include "ChannelView.h"
#include "ImageFit.h"
#include "ShownText.h"
#include "TextureLevels.h"
#include "toolkit/FileDialog.h"

namespace gui_preview {

namespace {

namespace pv = asrkit::preview;

constexpr toolkit::TColor kErrorColor = toolkit::ColorOf(0xB0, 0x00, 0x20);

toolkit::TPicture ToPicture(const pv::RgbaImage& image) {
  return {static_cast<int>(image.width), static_cast<int>(image.height),
          std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.end())};
}

std::string ZoomText(double scale) {
  std::string text = ZoomPercent(scale);
  // Only an exact 1.0 gets the " (1:1)" mark.
  return scale == 1.0 ? text + " (1:1)" : text;
}

// The zoom box's items: "Fit", then each step.
double ZoomOfItem(int index) {
  // Item 0 is "Fit" and item k is kZoomSteps[k - 1]; a negative index, meaning nothing is chosen,
  // also gives 0.0, which the caller treats as Fit.
  return index <= 0 ? 0.0 : kZoomSteps[static_cast<std::size_t>(index - 1)];
}

// Only a scale exactly equal to a step matches; a fitted scale such as 0.37 gives -1, and the
// caller then leaves the box's selection alone.
int ItemOfZoom(double scale) {
  const auto* step = std::find(std::begin(kZoomSteps), std::end(kZoomSteps), scale);
  return step == std::end(kZoomSteps) ? -1 : static_cast<int>(step - std::begin(kZoomSteps)) + 1;
}

}  // namespace

// The payload, levels, path and top-level image are moved out of `content`, so the caller's copies
// are left emptied.
TexturePanel::TexturePanel(PreviewContent& content, TForm& form, std::function<void()> replace)
    : form_(form),
      payload_(std::move(content.payload)),
      levels_(std::move(content.levels)),
      png_path_(std::move(content.png_path)),
      level_image_(std::move(content.image)) {
  const auto labelled = [&](const char* caption, const char* label_name, const char* name) {
    auto* label = form.Make<TLabel>(&form, label_name);
    label->SetCaption(caption);
    auto* combo = form.Make<TComboBox>(&form, name);
    label->SetFocusControl(combo);
    bar_.push_back({label});
    bar_.push_back({combo});
    return combo;
  };
  level_ = labelled("&Level:", "PreviewLevelLabel", "PreviewLevel");
  for (std::size_t k = 0; k < levels_.size(); ++k) level_->AddItem(LevelLabel(k, levels_[k]));
  // A texture with a single level leaves the level box disabled.
  level_->SetEnabled(level_->ItemCount() > 1);
  channels_ = labelled("C&hannels:", "PreviewChannelsLabel", "PreviewChannels");
  for (const char* item : {"RGBA", "RGB", "Alpha"}) channels_->AddItem(item);
  zoom_ = labelled("&Zoom:", "PreviewZoomLabel", "PreviewZoom");
  zoom_->AddItem("Fit");
  for (double step : kZoomSteps) zoom_->AddItem(ZoomText(step));
  save_ = form.Make<TButton>(&form, "PreviewSavePng");
  save_->SetCaption("Save as PNG...");
  replace_ = form.Make<TButton>(&form, "PreviewReplaceImage");
  replace_->SetCaption("Replace from Image...");
  replace_->SetEnabled(static_cast<bool>(replace));
  status_ = form.Make<TLabel>(&form, "PreviewStatus");
  bar_.push_back({save_});
  bar_.push_back({replace_});
  status_->SetVisible(false);
  view_ = form.Make<TImageView>(&form, "PreviewImage");
  // The tab order runs along the bar and then to the view; the status label is left out.
  int order = 0;
  for (TWinControl* control :
       std::initializer_list<TWinControl*>{level_, channels_, zoom_, save_, replace_, view_}) {
    control->SetTabOrder(order++);
  }

  level_->OnChange = [this](TObject*) { ShowLevel(level_->ItemIndex()); };
  channels_->OnChange = [this](TObject*) { ShowPixels(); };
  zoom_->OnSelect = [this](TObject*) {
    const double scale = ZoomOfItem(zoom_->ItemIndex());
    if (scale > 0) {
      ZoomTo(scale);
    } else {
      ZoomToFit();
    }
  };
  save_->OnClick = [this](TObject*) { SavePng(); };
  // The handler is attached only when there is a callback, which is moved into it.
  if (replace) replace_->OnClick = [replace = std::move(replace)](TObject*) { replace(); };
  view_->OnZoomStep = [this](TObject*, int direction) { ZoomStep(direction); };
  // In fit mode a resize refits the picture; a fixed scale is kept as it is.
  view_->OnResize = [this](TObject*) {
    if (fit_) ApplyZoom();
  };
  using toolkit::ShortCut;
  using toolkit::ssCtrl;
  // Each on the main keys and the keypad; + is Shift and = on the main keys,
  // where the = alone is taken for it as well.
  for (const toolkit::TShortCut in :
       {ShortCut(toolkit::Key::kKeypadPlus, ssCtrl), ShortCut(toolkit::Key::kEquals, ssCtrl),
        ShortCut(toolkit::Key::kEquals, ssCtrl | toolkit::ssShift)}) {
    form.AddShortCut(in, [this] { ZoomStep(1); });
  }
  for (const toolkit::Key out : {toolkit::Key::kMinus, toolkit::Key::kKeypadMinus}) {
    form.AddShortCut(ShortCut(out, ssCtrl), [this] { ZoomStep(-1); });
  }
  form.AddShortCut(ShortCut('0', ssCtrl), [this] { ZoomToFit(); });
  form.AddShortCut(ShortCut('1', ssCtrl), [this] { ZoomTo(1.0); });

  // Shows the top level taken from `content`; the channel box has no selection yet, so max(0, -1)
  // picks RGBA.
  ShowPixels();
}

void TexturePanel::LayOut(const toolkit::TRect& area) {
  area_ = area;
  const int bar = RowHeight(bar_);
  LayOutRow(bar_, toolkit::Bounds(area.Left, area.Top, area.Width(), bar));
  int top = area.Top + bar + kSpacing;
  // A line of its own under the buttons, which leave no room beside them, and
  // only while there is something to say.
  const bool status = !status_->Caption().empty();
  // The status line sits between the bar and the view only while its caption is non-empty; the
  // view takes whatever height is left, never less than 0.
  status_->SetVisible(status);
  if (status) {
    const int height = status_->PreferredSize().Height;
    status_->SetBounds(area.Left, top, area.Width(), height);
    top += height + kSpacing;
  }
  view_->SetBounds(area.Left, top, area.Width(), std::max(0, area.Bottom - top));
}

void TexturePanel::ShowLevel(int level) {
  // A level of -1 (nothing chosen) decodes level 0.
  pv::DdsImage decoded = pv::DecodeDds(*payload_, static_cast<std::uint32_t>(std::max(0, level)));
  // The image is replaced even when decoding fails, so the view shows whatever the failed decode
  // returned.
  level_image_ = std::move(decoded.image);
  if (decoded.status.ok()) {
    SetStatus({}, false);
  } else {
    SetStatus("Error: " + decoded.status.message(), true);
  }
  ShowPixels();
}

void TexturePanel::ShowPixels() {
  const auto channels = static_cast<Channels>(std::max(0, channels_->ItemIndex()));
  toolkit::TPicture picture =
      ToPicture(channels == Channels::kRgba ? level_image_ : ShowChannels(level_image_, channels));
  // A refused picture is reported only when there was an image to show; an empty image has already
  // had its decode error set.
  if (!view_->SetPicture(std::move(picture)) && !level_image_.empty()) {
    SetStatus("Error: the texture is too large to show", true);
  }
  // Saving needs decoded pixels, so an empty image disables the button.
  save_->SetEnabled(!level_image_.empty());
  ApplyZoom();
}

void TexturePanel::ZoomToFit() {
  fit_ = true;
  ApplyZoom();
}

void TexturePanel::ZoomTo(double scale) {
  fit_ = false;
  view_->SetScale(scale);
  ApplyZoom();
}

void TexturePanel::ZoomStep(int direction) {
  const double scale = view_->Scale();
  const double next = direction > 0 ? ZoomIn(scale) : ZoomOut(scale);
  // When no further step exists, the scale stays the same and nothing is done, so fit mode stays
  // on.
  if (next != scale) ZoomTo(next);
}

void TexturePanel::ApplyZoom() {
  if (fit_) {
    // The room the view has without scroll bars, less a margin that keeps
    // the picture's edge in sight.
    const toolkit::TSize room = view_->Room();
    const toolkit::TPicture& picture = view_->Picture();
    // The 2-pixel margin means a room of 402 x 302 fits the picture into 400 x 300.
    view_->SetScale(FitScale(picture.Width, picture.Height, room.Width - 2, room.Height - 2));
    zoom_->SetItem(0, "Fit (" + ZoomText(view_->Scale()) + ")");
    zoom_->SetItemIndex(0);
    return;
  }
  zoom_->SetItem(0, "Fit");
  // A scale that matches no step leaves the box's current selection as it is.
  const int step = ItemOfZoom(view_->Scale());
  if (step > 0) zoom_->SetItemIndex(step);
}

void TexturePanel::SavePng() {
  // Guards the call from a disabled button.
  if (level_image_.empty()) return;
  // The level chosen only sets the default file name; the pixels saved are those of level_image_,
  // before the channel view is applied.
  const auto level = static_cast<std::size_t>(std::max(0, level_->ItemIndex()));
  TSaveDialog dialog(&form_, "SavePngDialog");
  dialog.Filter = "PNG image (*.png)|*.png";
  dialog.FileName = LevelPngPath(png_path_, level);
  if (!dialog.Execute()) return;
  if (const asrkit::Status status = pv::WritePng(level_image_, dialog.FileName); !status.ok()) {
    SetStatus("Error: " + status.message(), true);
    return;
  }
  SetStatus("Saved to " + gui::ShownText(dialog.FileName), false);
}

void TexturePanel::ShowTexture(const PreviewContent& content) {
  payload_ = content.payload;
  // Decodes the new payload at the level already chosen, which is valid only because the levels
  // are the same; the channel and zoom settings carry over through ShowPixels.
  ShowLevel(level_->ItemIndex());
}

void TexturePanel::ShowError(const std::string& text) { SetStatus("Error: " + text, true); }

void TexturePanel::SetStatus(const std::string& text, bool error) {
  const bool shown = !status_->Caption().empty();
  status_->SetCaption(text);
  status_->SetFontColor(error ? kErrorColor : toolkit::clDefault);
  // Lays out again only when the status line appears or disappears; for example, "" to "Saved to
  // ..." triggers it, while one error replacing another does not.
  if (shown != !text.empty() && area_) LayOut(*area_);
}

}  // namespace gui_preview
