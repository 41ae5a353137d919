/*
 * Builds the hex view of one chunk with a find bar above it, and steps through the matches of the
 * find text. The constructor takes the dump lines and the held bytes out of the content, places
 * the find label, edit, mode combo and status label as a row, and fills a read-only fixed-pitch
 * memo under it. FindNext searches only when the text or mode changed since the last search, keeps
 * the match offsets, then moves one match per call and marks it in both the hex and the text
 * columns. Changing the find text or the mode drops the kept result and clears the status line.
 */
#include "HexPanel.h"

#include <algorithm>
#include <string>

#include "ByteSearch.h"
#include "ShownText.h"

namespace gui_preview {

namespace {

namespace pv = asrkit::preview;

std::string HexText(const pv::HexDump& hex) {
  std::string text;
  for (const auto& line : hex.lines) {
    if (!text.empty()) text += '\n';
    text += gui::ShownText(pv::FormatHexLine(line));
  }
  std::size_t shown = 0;
  // Only the last line's value survives the loop, so `shown` ends where the last dumped line would
  // end; with no lines it stays 0.
  for (const auto& line : hex.lines) shown = line.offset + pv::kHexLineBytes;
  // The last line may be partial, so its offset plus kHexLineBytes can pass the chunk's end; the
  // clamp keeps the "more bytes" count from going wrong.
  shown = std::min(shown, hex.total);
  if (hex.total > shown) {
    text += "\n... " + std::to_string(hex.total - shown) + " more bytes not shown";
  }
  return text;
}

}  // namespace

HexPanel::HexPanel(PreviewContent& content, TForm& form)
    : bytes_(std::move(content.hex_bytes)), whole_(content.hex.total <= bytes_.size()) {
  auto* label = form.Make<TLabel>(&form, "PreviewFindLabel");
  label->SetCaption("&Find:");
  find_ = form.Make<TEdit>(&form, "PreviewFind");
  find_->SetTextHint("hex (4D 5A) or text");
  label->SetFocusControl(find_);
  mode_ = form.Make<TComboBox>(&form, "PreviewFindMode");
  // In the order of FindMode.
  for (const char* item : {"Hex or text", "Hex", "Text"}) mode_->AddItem(item);
  status_ = form.Make<TLabel>(&form, "PreviewStatus");
  // The find box and the status label share the room that the label and the combo leave.
  bar_ = {{label}, {find_, true}, {mode_}, {status_, true}};

  text_ = form.Make<TMemo>(&form, "PreviewHex");
  text_->SetReadOnly(true);
  text_->SetWordWrap(false);
  text_->SetScrollBars(toolkit::ssBoth);
  text_->SetFixedPitch(true);
  text_->SetText(HexText(content.hex));
  find_->SetTabOrder(0);
  mode_->SetTabOrder(1);
  text_->SetTabOrder(2);

  // Any edit of the text or mode makes the next FindNext search again, so a stale match list is
  // never stepped.
  const auto forget = [this](TObject*) {
    searched_ = false;
    status_->SetCaption("");
  };
  find_->OnChange = forget;
  mode_->OnChange = forget;
  find_->OnKeyDown = [this](TObject*, toolkit::Key& key, toolkit::TShiftState) {
    if (key != toolkit::Key::kReturn) return;
    // The key is swallowed so the edit does nothing more with Enter.
    key = toolkit::Key::kNone;
    FindNext(true);
  };
  using toolkit::ShortCut;
  form.AddShortCut(ShortCut(toolkit::kF3, 0), [this] { FindNext(true); });
  form.AddShortCut(ShortCut(toolkit::kF3, toolkit::ssShift), [this] { FindNext(false); });
  form.AddShortCut(ShortCut('F', toolkit::ssCtrl), [this] {
    find_->SetFocus();
    find_->SelectAll();
  });
}

void HexPanel::LayOut(const toolkit::TRect& area) {
  const int bar = RowHeight(bar_);
  LayOutRow(bar_, toolkit::Bounds(area.Left, area.Top, area.Width(), bar));
  const int top = area.Top + bar + kSpacing;
  text_->SetBounds(area.Left, top, area.Width(), std::max(0, area.Bottom - top));
}

void HexPanel::FindNext(bool forward) {
  if (!searched_) {
    const FindPattern pattern =
        ParseFindText(find_->Text(), static_cast<FindMode>(std::max(0, mode_->ItemIndex())));
    matches_ = FindAll(bytes_, pattern.bytes);
    match_length_ = pattern.bytes.size();
    // Reset so that StepMatch starts from the first or last match of the new list, not an index
    // from the old one.
    current_.reset();
    searched_ = true;
    if (!pattern.error.empty()) {
      status_->SetCaption(pattern.error);
      return;
    }
    if (pattern.bytes.empty()) return;
  }
  if (matches_.empty()) {
    if (match_length_ > 0) status_->SetCaption(NotFoundLine(whole_));
    return;
  }
  // StepMatch picks the new index from the match count, the current index and the direction.
  current_ = StepMatch(matches_.size(), current_, forward);
  const std::size_t offset = matches_[*current_];
  status_->SetCaption(MatchLine(*current_, matches_.size(), offset));
  Highlight(offset, match_length_);
}

void HexPanel::Highlight(std::size_t offset, std::size_t length) {
  std::vector<TMemo::TMark> marks;
  // A match can run over several dump lines; each span gives two marks on its line, one over the
  // hex digits and one over the text column.
  for (const HexSpan& span : HexSpans(offset, length)) {
    const int line = static_cast<int>(span.line);
    marks.push_back(
        {line, static_cast<int>(span.hex_first), static_cast<int>(span.hex_end - span.hex_first)});
    marks.push_back({line, static_cast<int>(span.text_first),
                     static_cast<int>(span.text_end - span.text_first)});
  }
  text_->SetMarks(marks);
}

}  // namespace gui_preview
