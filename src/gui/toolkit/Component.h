// The roots of the class tree (the window library's `TObject` and
// `TComponent`): a component has a `Name` and an `Owner`, which finds it by
// that name and, when it made the component with `Make`, destroys it with
// itself, the newest first. Events are `std::function` members that take
// the object that raised them as `Sender`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolkit {

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  TComponent(TComponent* Owner, std::string Name);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  TComponent* Owner() const { return owner_; }

  // The component of that name among those this one owns, or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  template <typename T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  // Every component this one owns, in the order they were made.
  const std::vector<TComponent*>& Components() const { return components_; }

  // Makes a T(this, args...) that this component owns and destroys.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto made = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* result = made.get();
    owned_.push_back(std::move(made));
    return result;
  }

  // Destroys `component`, which this one made with Make; nothing else.
  void Destroy(TComponent* component);

 protected:
  // Destroys what this component made, the newest first: a control goes
  // before the parent it was made in.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<std::unique_ptr<TComponent>> owned_;
};

}  // namespace toolkit

using toolkit::TComponent;
using toolkit::TNotifyEvent;
using toolkit::TObject;
