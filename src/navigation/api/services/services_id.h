#pragma once

#include <memory>
#include <string>

#include "map_framework/services/registry.h"

/// Tags the registry's scope of the navigation services, which is released with them. All tags are equal.
class TKVNavigationServicesID final : public TKVx_QNVScopeTag {
 public:
  bool isEqual(const TKVx_QNVScopeTag& other) const override {
    return dynamic_cast<const TKVNavigationServicesID*>(&other) != nullptr;
  }
  size_t hash() const override;
  bool operator==(const TKVNavigationServicesID&) const { return true; }

  /// A stored tag decodes only when it carries the check value that every tag writes.
  template <typename Archive>
  void fields(Archive& archive) {
    std::string checkValue = kCheckValue;
    archive("CheckValueKey", checkValue);
    if (archive.isDecoding() && checkValue != kCheckValue) archive.fail("not a navigation services ID");
  }

 private:
  static constexpr char kCheckValue[] = "Vorbel Navigation Services ID";
};

/// The one tag of the process.
const std::shared_ptr<const TKVNavigationServicesID>& TKVNavigationServicesIDMake();
