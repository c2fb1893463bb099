/*
 * Completion callbacks for operations that finish later, and parameter storage for analytics
 * events.
 */
#include "engine/core/services/Analytics.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(const AsyncOperation&)> then) {
  if (!then) return;
  if (done_)
    then(*this);
  else
    then_.push_back(std::move(then));
}

void AsyncOperation::Succeed() {
  // The first result stands; a later Succeed or Fail changes nothing.
  if (done_) return;
  Finish();
}

void AsyncOperation::Fail(std::string error) {
  if (done_) return;
  // An empty error would make succeeded() report true.
  error_ = error.empty() ? "failed" : std::move(error);
  Finish();
}

void AsyncOperation::Finish() {
  // Set before the callbacks run, so one that registers another has it run at once instead of left
  // in the list.
  done_ = true;
  auto then = std::move(then_);
  then_.clear();
  for (auto& call : then) call(*this);
}

// The pointer goes into the parameter list, so adding a new parameter may invalidate it.
const CustomEvent::Value* CustomEvent::Find(std::string_view parameter) const {
  for (auto& [name, value] : parameters_)
    if (name == parameter) return &value;
  return nullptr;
}

void CustomEvent::SetParameter(std::string_view parameter, std::int64_t value) { Set(parameter, value); }
void CustomEvent::SetParameter(std::string_view parameter, std::string value) { Set(parameter, std::move(value)); }

void CustomEvent::Set(std::string_view parameter, Value value) {
  for (auto& [name, old] : parameters_)
    if (name == parameter) {
      old = std::move(value);
      return;
    }
  parameters_.emplace_back(std::string(parameter), std::move(value));
}

}  // namespace engine
