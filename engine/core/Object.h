#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// Base of everything a handle can refer to (scene objects and components). Its liveness
// token dies with it, so handles read as none from that moment on, even if the memory is
// later reused for another object.
class Object {
 public:
  Object() = default;
  // A copy is a new object with a token of its own.
  Object(const Object&) : alive_(std::make_shared<char>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  std::weak_ptr<char> token() const { return alive_; }

 private:
  friend class SceneManager;
  // Logical death: handles read none from now on, while the memory stays until it is safe to
  // release (no code of the object can still be on the stack).
  void ExpireHandles() { alive_.reset(); }

  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

class HandleBase;

// While a subtree is being copied, every handle copied along registers here, so that the
// copy's references can be pointed at the copied objects afterwards.
class CloneContext {
 public:
  static CloneContext* active() { return active_; }
  void Register(HandleBase* handle) { handles_.insert(handle); }
  void Unregister(HandleBase* handle) { handles_.erase(handle); }
  void Map(const Object* from, Object* to) { map_[from] = to; }
  // Points every registered handle that refers into the source at its copy.
  void Remap();

  class Scope {
   public:
    explicit Scope(CloneContext& context) : previous_(active_) { active_ = &context; }
    ~Scope() { active_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CloneContext* previous_;
  };

 private:
  inline static CloneContext* active_ = nullptr;
  std::unordered_set<HandleBase*> handles_;
  std::unordered_map<const Object*, Object*> map_;
};

class HandleBase {
 public:
  HandleBase() = default;
  explicit HandleBase(Object* object) { Reset(object); }
  HandleBase(const HandleBase& other) : object_(other.object_), token_(other.token_) { Track(); }
  HandleBase& operator=(const HandleBase& other) {
    object_ = other.object_;
    token_ = other.token_;
    Track();
    return *this;
  }
  ~HandleBase() {
    if (tracked_ && CloneContext::active()) CloneContext::active()->Unregister(this);
  }

  Object* object() const { return token_.expired() ? nullptr : object_; }
  void Reset(Object* object) {
    object_ = object;
    token_ = object ? object->token() : std::weak_ptr<char>();
  }

 private:
  friend class CloneContext;
  void Track() {
    if (auto* context = CloneContext::active()) {
      context->Register(this);
      tracked_ = true;
    }
  }
  Object* object_ = nullptr;
  std::weak_ptr<char> token_;
  bool tracked_ = false;
};

// A reference kept across frames: reads as none once its object is destroyed.
template <class T>
class Handle : public HandleBase {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : HandleBase(object) {}

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a handle whose object is gone");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
};

inline void CloneContext::Remap() {
  for (HandleBase* handle : handles_) {
    Object* target = handle->object();
    if (!target) continue;
    if (auto it = map_.find(target); it != map_.end()) handle->Reset(it->second);
  }
  handles_.clear();
}

}  // namespace engine
