// The stored filter text of a file dialog as Qt's name filters.
#pragma once

#include <QStringList>
#include <string_view>

namespace toolkit::qt {

// "desc (p1 p2)" per entry, with the Windows pattern "*.*" (every file)
// written "*". The dialog shows them with the details hidden, so the user
// sees the descriptions exactly as stored.
QStringList TranslateFilter(std::string_view stored);

// The entry, counted from 1, of the name filter a dialog reports selected
// (with its details hidden, only the description, blanks simplified); 0 for
// none.
int FilterIndexOf(std::string_view stored, const QString& selected);

}  // namespace toolkit::qt
