// The file dialogs with QFileDialog.
#include "toolkit/FileDialog.h"

#include <QFile>
#include <QFileDialog>

#include "toolkit/Backend.h"
#include "toolkit/Form.h"
#include "toolkit/qt/QtControl.h"
#include "toolkit/qt/QtFileFilter.h"

namespace toolkit {

// Each parsed entry becomes "Description (patterns)", with "*.*" turned into "*" so that names
// without a dot match as well; e.g. "Text" with *.txt and *.* gives "Text (*.txt *)".
QStringList qt::TranslateFilter(std::string_view stored) {
  QStringList filters;
  for (const TFilterEntry& entry : ParseFilter(stored)) {
    QStringList patterns;
    for (const std::string& pattern : entry.Patterns) {
      patterns << (pattern == "*.*" ? QStringLiteral("*") : ToQt(pattern));
    }
    filters << ToQt(entry.Description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters;
}

// Returns the 1-based position of the filter matching selected, either in full or by its
// description with whitespace runs collapsed, and 0 when none matches.
int qt::FilterIndexOf(std::string_view stored, const QString& selected) {
  const QStringList full = TranslateFilter(stored);
  const std::vector<TFilterEntry> entries = ParseFilter(stored);
  for (qsizetype i = 0; i < full.size(); ++i) {
    // i stays within entries, because full and entries come from parsing the same string, one
    // element for each entry.
    const QString description = ToQt(entries[static_cast<std::size_t>(i)].Description);
    if (selected == full[i] || selected.simplified() == description.simplified()) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

std::optional<std::string> backend::RunFileDialog(TForm* owner, DialogKind kind,
                                                  const std::string& filter,
                                                  const std::string& fileName, int& filterIndex) {
  // Not native: it shows the filter's descriptions as stored, and works the
  // same on every desktop.
  QFileDialog dialog(owner == nullptr ? nullptr : owner->GetImpl().Widget());
  // A dialog that isn't native looks and behaves the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // HideNameFilterDetails lists each filter without its patterns.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  if (kind == DialogKind::kSaveFile) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks nothing about replacing an existing file; that is left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
  }
  // AnyFile lets the open dialog accept a name that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = qt::TranslateFilter(filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // filterIndex is 1-based, and out-of-range values fall back to the first filter; e.g. 5 or 0
    // with three filters selects the first.
    dialog.selectNameFilter(filters.value(filterIndex - 1, filters.first()));
  }
  // decodeName turns the 8-bit file-system name into a QString for preselection.
  if (!fileName.empty()) dialog.selectFile(QFile::decodeName(fileName.c_str()));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  // filterIndex changes only when the chosen filter is recognised; otherwise the caller's value
  // stays.
  if (const int selected = qt::FilterIndexOf(filter, dialog.selectedNameFilter()); selected > 0) {
    filterIndex = selected;
  }
  // encodeName gives back the 8-bit file-system form, the inverse of decodeName on the way in.
  return QFile::encodeName(chosen.first()).toStdString();
}

std::optional<std::string> backend::RunFolderDialog(TForm* owner, const std::string& title,
                                                    const std::string& folder) {
  QFileDialog dialog(owner == nullptr ? nullptr : owner->GetImpl().Widget(), qt::ToQt(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Only folders are listed, and Directory mode makes the dialog return a folder.
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  if (!folder.empty()) dialog.setDirectory(QFile::decodeName(folder.c_str()));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen.first()).toStdString();
}

}  // namespace toolkit
