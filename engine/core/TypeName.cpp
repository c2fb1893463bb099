#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Strip the scope in front of the class name, not inside template arguments.
  std::size_t angle = name.find('<');
  std::size_t scope = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace engine
