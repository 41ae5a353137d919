/*
 * Splits stored filter texts into entries, and runs the file and folder dialogs through the dialog
 * seam, falling back to the backend's native dialogs. Presets go into a DialogRequest; a confirmed
 * answer writes FileName or Folder and the filter index back. A cancelled one leaves them as they
 * were.
 */
#include "toolkit/FileDialog.h"

#include "toolkit/Backend.h"
#include "toolkit/Control.h"

namespace toolkit {

std::vector<TFilterEntry> ParseFilter(std::string_view stored) {
  std::vector<std::string_view> parts;
  // A trailing bar leaves an empty tail, which adds no part: in "a|*.x|", the parts are "a" and
  // "*.x".
  while (!stored.empty()) {
    const std::size_t bar = stored.find('|');
    parts.push_back(stored.substr(0, bar));
    if (bar == std::string_view::npos) break;
    stored.remove_prefix(bar + 1);
  }
  std::vector<TFilterEntry> entries;
  // Parts are taken in pairs, so a lone description left at the end is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFilterEntry entry{std::string(parts[i]), {}};
    std::string_view patterns = parts[i + 1];
    while (!patterns.empty()) {
      const std::size_t semicolon = patterns.find(';');
      // Empty patterns are skipped: "*.txt;;*.log" gives "*.txt" and "*.log".
      if (semicolon != 0) entry.Patterns.emplace_back(patterns.substr(0, semicolon));
      if (semicolon == std::string_view::npos) break;
      patterns.remove_prefix(semicolon + 1);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

TFileDialog::TFileDialog(TComponent* Owner, std::string Name, DialogKind kind)
    : TComponent(Owner, std::move(Name)), kind_(kind) {}

bool TFileDialog::Execute() {
  DialogRequest request;
  request.kind = kind_;
  request.name = Name();
  request.filter = Filter;
  request.fileName = FileName;
  const auto entries = static_cast<int>(ParseFilter(Filter).size());
  // An index outside 1..entries opens on the first entry: FilterIndex 5 with two entries opens on
  // 1.
  const int opening = FilterIndex >= 1 && FilterIndex <= entries ? FilterIndex : 1;
  request.filterIndex = opening;
  if (const std::optional<DialogAnswer> answer = AskResponder(request)) {
    if (answer->accepted) {
      FileName = answer->fileName;
      // A responder's 0 keeps the entry the dialog opened with.
      FilterIndex = answer->filterIndex > 0 ? answer->filterIndex : opening;
    }
    return answer->accepted;
  }
  // The dialog is modal to the form of an owner that is a control; otherwise it has no parent.
  const auto* owner = dynamic_cast<const TControl*>(Owner());
  int chosenIndex = opening;
  std::optional<std::string> chosen = backend::RunFileDialog(
      owner != nullptr ? owner->ParentForm() : nullptr, kind_, Filter, FileName, chosenIndex);
  // On cancel, FileName and FilterIndex are left as they were.
  if (!chosen) return false;
  FileName = std::move(*chosen);
  FilterIndex = chosenIndex;
  return true;
}

bool TFolderDialog::Execute() {
  DialogRequest request;
  request.kind = DialogKind::kFolder;
  request.name = Name();
  request.caption = Title;
  request.fileName = Folder;
  if (const std::optional<DialogAnswer> answer = AskResponder(request)) {
    // Folder changes only when the answer is accepted.
    if (answer->accepted) Folder = answer->fileName;
    return answer->accepted;
  }
  const auto* owner = dynamic_cast<const TControl*>(Owner());
  std::optional<std::string> chosen =
      backend::RunFolderDialog(owner != nullptr ? owner->ParentForm() : nullptr, Title, Folder);
  if (!chosen) return false;
  Folder = std::move(*chosen);
  return true;
}

}  // namespace toolkit
