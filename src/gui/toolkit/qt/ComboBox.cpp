// TComboBox on a QComboBox.
#include "toolkit/ComboBox.h"

#include <QComboBox>

#include "toolkit/qt/QtControl.h"

namespace toolkit {

namespace {

// Reaches the QComboBox through the control's Impl, so it can be used only after the constructor
// has called SetImpl.
QComboBox& Box(const TComboBox& combo) { return qt::WidgetAs<QComboBox>(combo); }

}  // namespace

TComboBox::TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, Parent, std::move(Name)) {
  auto* box = new QComboBox(qt::ContainerOf(Parent));
  // With AdjustToContents the size hint follows the widest item, so PreferredSize can grow as
  // items are added.
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  SetImpl(std::make_unique<Impl>(*this, box));
  // currentIndexChanged fires on any change of index, including AddItem and SetItemIndex, while
  // activated fires only when the user picks an item.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [this] { Changed(); });
  QObject::connect(box, &QComboBox::activated, box, [this] { Selected(); });
}

void TComboBox::AddItem(std::string_view text) {
  // The old value of setting_ is restored rather than cleared, so a nested call does not end an
  // outer call's guard early.
  const bool was = setting_;
  setting_ = true;  // the first item becomes the one shown: no change of the user's
  Box(*this).addItem(qt::ToQt(text));
  setting_ = was;
}

int TComboBox::ItemCount() const { return Box(*this).count(); }

// Qt gives an empty string for an index outside 0..ItemCount()-1.
std::string TComboBox::Item(int index) const { return qt::FromQt(Box(*this).itemText(index)); }

void TComboBox::SetItem(int index, std::string_view text) {
  Box(*this).setItemText(index, qt::ToQt(text));
}

// This is -1 while the box has no items.
int TComboBox::ItemIndex() const { return Box(*this).currentIndex(); }

// This uses the same save-and-restore of setting_ as AddItem, held while Qt emits
// currentIndexChanged for the new index.
void TComboBox::SetItemIndex(int index) {
  const bool was = setting_;
  setting_ = true;
  Box(*this).setCurrentIndex(index);
  setting_ = was;
}

std::string TComboBox::Text() const { return qt::FromQt(Box(*this).currentText()); }

}  // namespace toolkit
