// TFindBox on a QFrame with a line and a close button.
#include "toolkit/FindBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "toolkit/Events.h"
#include "toolkit/qt/QtControl.h"
#include "toolkit/qt/QtKeys.h"

namespace toolkit {

namespace {

// A frame holding the "Find:" label, the search line and a close button; it stays hidden until
// Execute.
class FindBoxWidget : public QFrame {
 public:
  FindBoxWidget(TFindBox& box, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
    line = new QLineEdit(this);
    // Keys typed in the line are routed to the TFindBox, since the line has focus rather than the
    // frame.
    qt::RouteKeys(*line, box);
    line->setObjectName(QStringLiteral("FindText"));
    layout->addWidget(line, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("FindClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    // NoFocus leaves focus in the line when the close button is clicked.
    close->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(close);
    // textEdited fires only for user edits, so the program's own text changes do not raise
    // OnChange.
    connect(line, &QLineEdit::textEdited, this, [&box] { CallEvent(box.OnChange, &box); });
    connect(close, &QToolButton::clicked, this, [&box] { box.CloseDialog(); });
    // The box starts hidden; Execute shows it.
    hide();
  }

  // The line is owned by the frame through its Qt parent.
  QLineEdit* line;
};

FindBoxWidget& Widget(const TFindBox& box) { return qt::WidgetAs<FindBoxWidget>(box); }

}  // namespace

TFindBox::TFindBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  SetImpl(std::make_unique<Impl>(*this, new FindBoxWidget(*this, qt::ContainerOf(Parent))));
}

std::string TFindBox::FindText() const { return qt::FromQt(Widget(*this).line->text()); }

// The box is raised above sibling controls, and its existing text is selected so that typing
// replaces the last search.
void TFindBox::Execute() {
  FindBoxWidget& widget = Widget(*this);
  widget.show();
  widget.raise();
  widget.line->setFocus(Qt::ShortcutFocusReason);
  widget.line->selectAll();
}

// Closing clears the not-found colouring before OnClose runs, so a reopened box starts plain.
void TFindBox::CloseDialog() {
  Widget(*this).hide();
  SetFound(true);
  CallEvent(OnClose, this);
}

// The found state is held only as the line's style sheet: empty when found, a pink background when
// not.
void TFindBox::SetFound(bool found) {
  Widget(*this).line->setStyleSheet(found ? QString()
                                          : QStringLiteral("QLineEdit { background: #ffd7d7; }"));
}

// Found is read back from the style sheet, so it is true exactly when no style sheet is set.
bool TFindBox::Found() const { return Widget(*this).line->styleSheet().isEmpty(); }

}  // namespace toolkit
