// TEdit on a QLineEdit.
#include "toolkit/Edit.h"

#include <QLineEdit>

#include "toolkit/Events.h"
#include "toolkit/qt/QtControl.h"

namespace toolkit {

namespace {

// A QLineEdit that reports each text change to the TEdit's OnChange.
class EditWidget : public QLineEdit {
 public:
  EditWidget(TEdit& edit, QWidget* parent) : QLineEdit(parent), edit_(edit) {
    // textChanged fires for SetText as well as for typing, so OnChange also runs on changes made
    // by the program.
    connect(this, &QLineEdit::textChanged, this, [this] { CallEvent(edit_.OnChange, &edit_); });
  }

 private:
  TEdit& edit_;
};

QLineEdit& Line(const TEdit& edit) { return qt::WidgetAs<QLineEdit>(edit); }

}  // namespace

TEdit::TEdit(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  // The widget and its connection exist before SetImpl, so no change of text goes unreported.
  SetImpl(std::make_unique<Impl>(*this, new EditWidget(*this, qt::ContainerOf(Parent))));
}

std::string TEdit::Text() const { return qt::FromQt(Line(*this).text()); }

void TEdit::SetText(std::string_view text) { Line(*this).setText(qt::ToQt(text)); }

// The hint shows only while the line is empty.
void TEdit::SetTextHint(std::string_view hint) { Line(*this).setPlaceholderText(qt::ToQt(hint)); }

void TEdit::SelectAll() { Line(*this).selectAll(); }

}  // namespace toolkit
