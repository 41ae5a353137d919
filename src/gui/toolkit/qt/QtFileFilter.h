// The stored filter text of a file dialog as Qt's name filters.
#pragma once

#include <QStringList>
#include <string_view>

namespace toolkit::qt {

// "desc (p1 p2)" per entry, with the Windows pattern "*.*" (every file)
// written "*". The dialog shows them with the details hidden, so the user
// sees the descriptions exactly as stored.
QStringList TranslateFilter(std::string_view stored);

}  // namespace toolkit::qt
