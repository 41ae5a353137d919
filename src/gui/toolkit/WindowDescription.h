// A form's window description, as data: the form's own settings and every
// control with its name, kind, parent, place, size, text, tab order,
// enabled state and the handlers its events call. `LoadDescription` builds
// the form from it on any backend, as the window library builds a form from
// its form file: it makes each control in the order given, fills the form's
// field of that control, binds the events to the form's handlers, and runs
// OnCreate last.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "toolkit/Button.h"
#include "toolkit/Events.h"
#include "toolkit/Exception.h"
#include "toolkit/FileDialog.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/StringGrid.h"

namespace toolkit {

inline constexpr int kNoTabOrder = -1;

// The form's field that holds a control; its type gives the control's kind.
template <typename Form>
using TControlField = std::variant<TLabel * Form::*, TMemo * Form::*, TProgressBar * Form::*,
                                   TStringGrid * Form::*, TGroupBox * Form::*, TButton * Form::*>;

template <typename Form>
using TNotifyHandler = void (Form::*)(TObject* Sender);

template <typename Form>
struct TControlDescription {
  TControlField<Form> Field;
  std::string_view Name;
  std::string_view Parent;  // empty for the form itself
  int Left;
  int Top;
  int Width;
  int Height;
  std::string_view Caption;  // for labels, group boxes and buttons
  int TabOrder;              // within the parent; kNoTabOrder for a label
  bool Enabled;
  TNotifyHandler<Form> OnClick;  // for buttons; nullptr for none
};

template <typename Form>
using TDialogField = std::variant<TOpenDialog * Form::*, TSaveDialog * Form::*>;

template <typename Form>
struct TDialogDescription {
  TDialogField<Form> Field;
  std::string_view Name;
  std::string_view Filter;  // the stored text; empty for every file
};

template <typename Form>
struct TMemoDescription {
  TMemo* Form::*Field;
  TScrollStyle ScrollBars;
};

template <typename Form>
struct TGridDescription {
  TStringGrid* Form::*Field;
  int ColCount;
  int RowCount;
  int DefaultRowHeight;
  std::span<const int> ColWidths;
  TNotifyHandler<Form> OnDblClick;
  void (Form::*OnKeyDown)(TObject* Sender, Key& key, TShiftState Shift);
  void (Form::*OnContextPopup)(TObject* Sender, TPoint MousePos);
  int (Form::*OnFindItem)(TObject* Sender, const std::string& Text, int StartRow);
  std::string (Form::*OnDragFile)(TObject* Sender, int Row);
};

struct TFontDescription {
  std::string_view Name;
  int Size;  // points
};

template <typename Form>
struct TFormDescription {
  std::string_view Caption;
  int ClientWidth;
  int ClientHeight;
  TBorderStyle BorderStyle;
  TBorderIcons BorderIcons;
  TFontDescription Font;
  bool AcceptFiles;
  std::span<const TControlDescription<Form>> Controls;
  std::span<const TMemoDescription<Form>> Memos;
  std::span<const TGridDescription<Form>> Grids;
  std::span<const TDialogDescription<Form>> Dialogs;
  TNotifyHandler<Form> OnCreate;
  void (Form::*OnClose)(TObject* Sender, TCloseAction& Action);
  void (Form::*OnCloseQuery)(TObject* Sender, bool& CanClose);
  void (Form::*OnDropFile)(TObject* Sender, const std::string& FileName, TPoint MousePos);
};

namespace detail {

// An event member of a control that calls `handler` of `form`.
template <typename Form, typename Result, typename... Args>
std::function<Result(Args...)> Bind(Form& form, Result (Form::*handler)(Args...)) {
  if (handler == nullptr) return {};
  return [&form, handler](Args... args) -> Result {
    return (form.*handler)(std::forward<Args>(args)...);
  };
}

template <typename Form>
void MakeControl(Form& form, const TControlDescription<Form>& d) {
  TWinControl* parent = d.Parent.empty() ? &form : form.template Find<TWinControl>(d.Parent);
  if (parent == nullptr) {
    throw Exception("No parent " + std::string(d.Parent) + " for " + std::string(d.Name));
  }
  std::visit(
      [&](auto field) {
        using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form.*field)>>;
        Control* control = form.template Make<Control>(parent, std::string(d.Name));
        form.*field = control;
        control->SetBounds(d.Left, d.Top, d.Width, d.Height);
        if constexpr (requires { control->SetCaption(d.Caption); }) control->SetCaption(d.Caption);
        if constexpr (std::is_base_of_v<TWinControl, Control>) control->SetTabOrder(d.TabOrder);
        control->SetEnabled(d.Enabled);
        if constexpr (std::is_same_v<Control, TButton>) control->OnClick = Bind(form, d.OnClick);
      },
      d.Field);
}

}  // namespace detail

template <typename Form>
void LoadDescription(Form& form, const TFormDescription<Form>& d) {
  form.SetCaption(d.Caption);
  form.SetBorderStyle(d.BorderStyle);
  form.SetBorderIcons(d.BorderIcons);
  form.SetClientSize(d.ClientWidth, d.ClientHeight);
  form.SetFont(TFont{std::string(d.Font.Name), d.Font.Size});
  for (const TControlDescription<Form>& control : d.Controls) detail::MakeControl(form, control);
  for (const TMemoDescription<Form>& memo : d.Memos)
    (form.*memo.Field)->SetScrollBars(memo.ScrollBars);
  for (const TGridDescription<Form>& grid : d.Grids) {
    TStringGrid* g = form.*grid.Field;
    g->SetColCount(grid.ColCount);
    g->SetRowCount(grid.RowCount);
    g->SetDefaultRowHeight(grid.DefaultRowHeight);
    for (std::size_t col = 0; col < grid.ColWidths.size(); ++col) {
      g->SetColWidth(static_cast<int>(col), grid.ColWidths[col]);
    }
    g->OnDblClick = detail::Bind(form, grid.OnDblClick);
    g->OnKeyDown = detail::Bind(form, grid.OnKeyDown);
    g->OnContextPopup = detail::Bind(form, grid.OnContextPopup);
    g->OnFindItem = detail::Bind(form, grid.OnFindItem);
    g->OnDragFile = detail::Bind(form, grid.OnDragFile);
  }
  for (const TDialogDescription<Form>& dialog : d.Dialogs) {
    std::visit(
        [&](auto field) {
          using Dialog = std::remove_pointer_t<std::remove_reference_t<decltype(form.*field)>>;
          Dialog* made = form.template Make<Dialog>(std::string(dialog.Name));
          made->Filter = dialog.Filter;
          form.*field = made;
        },
        dialog.Field);
  }
  form.OnClose = detail::Bind(form, d.OnClose);
  form.OnCloseQuery = detail::Bind(form, d.OnCloseQuery);
  form.OnDropFile = detail::Bind(form, d.OnDropFile);
  form.SetAcceptFiles(d.AcceptFiles);
  form.OnCreate = detail::Bind(form, d.OnCreate);
  CallEvent(form.OnCreate, &form);
}

}  // namespace toolkit
