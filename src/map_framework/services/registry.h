#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

/// The scope of one map session. It owns the services made for it, so they go when the last copy of the ID does.
class TKVMapSessionScope {
 private:
  friend class TKVx_QNVRegistry;
  std::map<std::type_index, std::shared_ptr<void>> instances_;  ///< Guarded by the registry's mutex.
};

/// Compared by identity; a null ID stands for no session.
using TKVMapSessionID = std::shared_ptr<TKVMapSessionScope>;

/// A new ID, distinct from every other.
inline TKVMapSessionID TKVMapSessionIDMake() { return std::make_shared<TKVMapSessionScope>(); }

/// Names a scope that lookups share until it is removed, such as that of the navigation services. Tags that are equal
/// name the same scope.
class TKVx_QNVScopeTag {
 public:
  virtual ~TKVx_QNVScopeTag() = default;
  virtual bool isEqual(const TKVx_QNVScopeTag& other) const = 0;
  virtual size_t hash() const = 0;
};

/// Whether a lookup was given its argument; a missing one is reported as a fault of the caller, naming the
/// parameter's type and the function.
bool TKVx_QNVAssertParameterIsNotNil(const void* parameter, std::string_view type, std::string_view function);

/// Hands out shared services by interface. The library binds factories; a host or a test may install an object in
/// their place. Thread-safe. Factories run with no lock held and may look up other services.
class TKVx_QNVRegistry {
 public:
  template <typename Interface>
  using Factory = std::function<std::shared_ptr<Interface>()>;
  template <typename Interface>
  using ScopedFactory = std::function<std::shared_ptr<Interface>(const TKVMapSessionID&)>;

  static TKVx_QNVRegistry& shared();

  /// Binds a service that is made on first use and shared by the whole process.
  template <typename Interface>
  void bind(Factory<Interface> factory) {
    setBinding(typeid(Interface), {[factory](const TKVMapSessionID&) { return factory(); }, /*scoped=*/false});
  }

  /// Binds a service that is made once for each session. It must not keep the ID, which owns it.
  template <typename Interface>
  void bindScoped(ScopedFactory<Interface> factory) {
    setBinding(typeid(Interface), {std::move(factory), /*scoped=*/true});
  }

  /// Makes every lookup, in any scope, answer `service`. Null takes that back.
  template <typename Interface>
  void install(std::type_identity_t<std::shared_ptr<Interface>> service) {
    setInstalled(typeid(Interface), std::move(service));
  }

  /// Adds one of any number of implementations, for `services`.
  template <typename Interface>
  void add(std::type_identity_t<std::shared_ptr<Interface>> service) {
    append(typeid(Interface), std::move(service));
  }

  /// Null when nothing is bound, or when the binding is scoped and there is no ID.
  template <typename Interface>
  std::shared_ptr<Interface> service(const TKVMapSessionID& session = nullptr) {
    return std::static_pointer_cast<Interface>(resolve(typeid(Interface), session, {}));
  }

  /// Like `service`, but where nothing is bound the process shares one default-constructed `Default`.
  template <typename Interface, typename Default = Interface>
  std::shared_ptr<Interface> serviceOrDefault(const TKVMapSessionID& session = nullptr) {
    const auto make = [](const TKVMapSessionID&) { return std::shared_ptr<Interface>(std::make_shared<Default>()); };
    return std::static_pointer_cast<Interface>(resolve(typeid(Interface), session, {make, /*scoped=*/false}));
  }

  /// The process-wide service if it has been made or installed. Never makes it.
  template <typename Interface>
  std::shared_ptr<Interface> existingService() {
    return std::static_pointer_cast<Interface>(existing(typeid(Interface)));
  }

  /// Everything given to `add`, in order.
  template <typename Interface>
  std::vector<std::shared_ptr<Interface>> services() {
    std::vector<std::shared_ptr<Interface>> all;
    for (const auto& each : appended(typeid(Interface))) all.push_back(std::static_pointer_cast<Interface>(each));
    return all;
  }

  /// Releases the services of one session; the next lookup makes new ones.
  void removeScopesWithTag(const TKVMapSessionID& session);
  /// The scope that `tag` names, made on first use and kept until its removal.
  TKVMapSessionID scopeWithTag(std::shared_ptr<const TKVx_QNVScopeTag> tag);
  /// Releases the services of the scope that `tag` names; the next `scopeWithTag` makes a new one.
  void removeScopesWithTag(const TKVx_QNVScopeTag& tag);
  /// Releases one process-wide service.
  template <typename Interface>
  void removeService() {
    removeInstance(typeid(Interface));
  }
  /// Releases every process-wide, installed and added service, and the scopes of tags. Bindings stay.
  void reset();

 private:
  using Instances = std::map<std::type_index, std::shared_ptr<void>>;
  struct Binding {
    ScopedFactory<void> factory;
    bool scoped = false;
  };

  void setBinding(std::type_index type, Binding binding);
  void setInstalled(std::type_index type, std::shared_ptr<void> service);
  void append(std::type_index type, std::shared_ptr<void> service);
  void removeInstance(std::type_index type);
  std::shared_ptr<void> resolve(std::type_index type, const TKVMapSessionID& session, const Binding& fallback);
  std::shared_ptr<void> existing(std::type_index type);
  std::vector<std::shared_ptr<void>> appended(std::type_index type);

  std::mutex mutex_;
  std::map<std::type_index, Binding> bindings_;
  Instances instances_;
  Instances installed_;
  std::map<std::type_index, std::vector<std::shared_ptr<void>>> appended_;
  std::vector<std::pair<std::shared_ptr<const TKVx_QNVScopeTag>, TKVMapSessionID>> tagged_;
};
