// Files dropped on a form from another program; the form decides whether it
// takes them.
#include <functional>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/win32/Win32Form.h"

namespace toolkit {

namespace win32 {

void FormImpl::DroppedFiles(HDROP drop) {
  std::vector<std::string> files(::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
  for (UINT i = 0; i < files.size(); ++i) {
    std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    files[i] = Narrow(path);
  }
  POINT at{};
  ::DragQueryPoint(drop, &at);
  ::DragFinish(drop);
  dropTaken = form_.AcceptsDrop(files);
  if (dropTaken) {
    form_.DropFile(files.front(), TPoint{Unscale(Handle(), at.x), Unscale(Handle(), at.y)});
  }
}

}  // namespace win32

void TForm::SetAcceptFiles(bool accept) {
  ::DragAcceptFiles(GetImpl().Handle(), accept ? TRUE : FALSE);
}

}  // namespace toolkit
