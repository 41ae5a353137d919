// The forms' shortcuts as one table: each form gets an accelerator table of
// its own shortcuts and the application's.
#include <functional>
#include <vector>

#include "toolkit/Form.h"
#include "toolkit/win32/Win32Form.h"
#include "toolkit/win32/Win32Keys.h"

namespace toolkit {

namespace win32 {

namespace {

// Shortcut i in the list gets command kFirstShortCutCommand + i, and RunShortCut subtracts this to
// find the entry again; the shortcut at index 2, for example, gets command 0x7002.
constexpr UINT kFirstShortCutCommand = 0x7000;

// Entries are never removed from the list, so each index, and the command built from it, stays
// valid; ForgetShortCuts only detaches them.
struct BoundShortCut {
  FormImpl* form;  // nullptr once the form has gone
  TShortCut shortcut;
  TShortCutScope scope;
  std::function<void()> action;
};

// A single list shared by every form, made on first use.
std::vector<BoundShortCut>& ShortCuts() {
  static std::vector<BoundShortCut> shortcuts;
  return shortcuts;
}

// FVIRTKEY is always set, so the key is read as a virtual-key code, and each modifier bit of the
// shortcut adds its ACCEL flag.
BYTE AccelFlags(TShortCut shortcut) {
  BYTE flags = FVIRTKEY;
  if ((shortcut & scShift) != 0) flags |= FSHIFT;
  if ((shortcut & scCtrl) != 0) flags |= FCONTROL;
  if ((shortcut & scAlt) != 0) flags |= FALT;
  return flags;
}

}  // namespace

void FormImpl::RebuildAccelerators() {
  std::vector<ACCEL> table;
  const auto& shortcuts = ShortCuts();
  // An index loop because the index is the command number.
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    const BoundShortCut& bound = shortcuts[i];
    if (bound.form == nullptr) continue;
    // A form's table holds its own shortcuts and every live application-scope shortcut, including
    // those bound on other forms.
    if (bound.form != this && bound.scope != TShortCutScope::kApplication) continue;
    table.push_back({AccelFlags(bound.shortcut), VirtualOf(ShortCutKey(bound.shortcut)),
                     static_cast<WORD>(kFirstShortCutCommand + i)});
  }
  // The old table is destroyed before it is replaced; with no entries the form has no table
  // (nullptr).
  if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
  accelerators_ = table.empty()
                      ? nullptr
                      : ::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

// Entries stay in place so that later indices keep their commands; the action is cleared so that
// RunShortCut skips them.
void ForgetShortCuts(const FormImpl& form) {
  for (BoundShortCut& bound : ShortCuts()) {
    if (bound.form == &form) {
      bound.form = nullptr;
      bound.action = nullptr;
    }
  }
}

void RunShortCut(WORD command) {
  const std::size_t index = command - kFirstShortCutCommand;
  auto& shortcuts = ShortCuts();
  // Commands below the first, past the list or of a forgotten form do nothing.
  if (command < kFirstShortCutCommand || index >= shortcuts.size() || !shortcuts[index].action) {
    return;
  }
  // The action is copied before the call because an action that binds a shortcut pushes onto the
  // list, which may move its entries.
  const std::function<void()> action = shortcuts[index].action;
  action();
}

}  // namespace win32

void TForm::BindShortCut(TShortCut shortcut, std::function<void()> action, TShortCutScope scope) {
  win32::FormImpl& impl = win32::FormImplOf(*this);
  win32::ShortCuts().push_back({&impl, shortcut, scope, std::move(action)});
  // Every form's table contains the application-scope shortcuts, so each one is rebuilt; a
  // form-scope shortcut changes only its own form's table.
  if (scope == TShortCutScope::kApplication) {
    for (win32::FormImpl* form : win32::Forms()) form->RebuildAccelerators();
  } else {
    impl.RebuildAccelerators();
  }
}

}  // namespace toolkit
