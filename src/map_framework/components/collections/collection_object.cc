#include "map_framework/components/collections/collection_object.h"

#include <cstdlib>

#include <absl/strings/str_format.h>
#include <cxxabi.h>

std::string CollectionObject::description() const { return DescribeInstance(typeid(*this), this); }

std::string NameOfClass(const std::type_info& type) {
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                    std::free);
  return name ? name.get() : type.name();
}

std::string DescribeInstance(const std::type_info& type, const void* address) {
  return absl::StrFormat("<%s: %p>", NameOfClass(type), address);
}
