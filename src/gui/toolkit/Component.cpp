#include "toolkit/Component.h"

#include <algorithm>

namespace toolkit {

TComponent::TComponent(TComponent* Owner, std::string Name)
    : owner_(Owner), name_(std::move(Name)) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  const auto found = std::find_if(components_.begin(), components_.end(),
                                  [name](const TComponent* c) { return c->Name() == name; });
  return found == components_.end() ? nullptr : *found;
}

void TComponent::Destroy(TComponent* component) {
  const auto found = std::find_if(owned_.begin(), owned_.end(),
                                  [component](const auto& c) { return c.get() == component; });
  if (found == owned_.end()) return;
  // Moved out first: the destructor takes the component off the lists.
  std::unique_ptr<TComponent> gone = std::move(*found);
  owned_.erase(found);
  gone.reset();
}

void TComponent::DestroyComponents() {
  while (!owned_.empty()) {
    // Moved out first: the destructor takes the component off the lists.
    std::unique_ptr<TComponent> last = std::move(owned_.back());
    owned_.pop_back();
    last.reset();
  }
}

}  // namespace toolkit
