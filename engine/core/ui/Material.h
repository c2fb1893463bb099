#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// How an image is drawn: a shader name and named float parameters.
class Material {
 public:
  explicit Material(std::string shader = "Default") : shader_(std::move(shader)) {}

  // Stable id of a parameter name for this process.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& shader() const { return shader_; }
  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

  bool HasFloat(int id) const { return floats_.count(id) != 0; }
  float GetFloat(int id) const;
  void SetFloat(int id, float value) { floats_[id] = value; }
  void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  const std::map<int, float>& floats() const { return floats_; }

 private:
  std::string shader_;
  std::map<int, float> floats_;
};

}  // namespace engine
