#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

struct TKVx_QNVAPI;

/// The scope of one map session. It owns the services made for it, so they go when the last copy of the ID does.
class TKVMapSessionScope {
 private:
  friend class TKVx_QNVRegistry;
  // Both guarded by the registry's mutex.
  std::map<std::type_index, std::shared_ptr<void>> instances_;
  std::map<const TKVx_QNVAPI*, std::shared_ptr<void>> recordInstances_;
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

/// Marks an interface, and its bindings, as made once for each map session rather than once for the process.
inline constexpr uint32_t kTKVx_QNVScopeFlagMapSession = 0x40000;

/// The scopes that a lookup is for: none for a process-wide service, a map session's ID for one of that session's.
/// Made and read only through the functions below.
class TKVx_QNVScopeTagSet {
 private:
  friend TKVx_QNVScopeTagSet TKVx_QNVScopeTagSetCreateWithOneTag(TKVMapSessionID tag);
  friend TKVMapSessionID TKVx_QNVScopeTagSetTagForIndex(const TKVx_QNVScopeTagSet& tags, size_t index);
  TKVMapSessionID tag_;
  size_t count_ = 0;
};

TKVx_QNVScopeTagSet TKVx_QNVScopeTagSetCreateWithZeroTags();
TKVx_QNVScopeTagSet TKVx_QNVScopeTagSetCreateWithOneTag(TKVMapSessionID tag);
/// Null past the last tag.
TKVMapSessionID TKVx_QNVScopeTagSetTagForIndex(const TKVx_QNVScopeTagSet& tags, size_t index);

/// Constant description of one service interface. A lookup names the interface by the address of its record, or a
/// host by the record's name.
struct TKVx_QNVAPI {
  const char* name;          ///< Such as "WEFColor_API".
  const char* protocolName;  ///< The interface's class.
  const void* reserved;
  uint32_t scopeFlags;  ///< `kTKVx_QNVScopeFlagMapSession` or 0.
  uint32_t nameLength;  ///< Bytes of `name`, without its NUL.
};

/// Makes a new object of a binding's class for the scopes given.
using TKVx_QNVImplementationFactory = std::shared_ptr<void> (*)(TKVx_QNVScopeTagSet tags);

/// Constant description of one class bound to an interface.
struct TKVx_QNVImplementation {
  const char* name;       ///< The class and the interface without their prefixes, joined by an underscore.
  const char* className;  ///< The implementing class.
  const void* reserved;
  TKVx_QNVImplementationFactory factory;
  uint64_t scopeFlags;  ///< `kTKVx_QNVScopeFlagMapSession` or 0, as the interface's.
};

static_assert(sizeof(TKVx_QNVAPI) == 32 && sizeof(TKVx_QNVImplementation) == 40);

/// One row of a module's table of bindings.
struct TKVx_QNVBinding {
  const TKVx_QNVAPI* api;
  const TKVx_QNVImplementation* implementation;
};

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

  /// Binds each interface of `bindings` to its implementation, in place of any binding it had.
  void registerBindings(std::span<const TKVx_QNVBinding> bindings);

  /// The object bound to `api` for `scopeTags`, made by the binding's factory on first use. Null for a null or
  /// unbound record, or for a per-session interface without a session's tag.
  std::shared_ptr<void> internalService(const TKVx_QNVAPI* api, const TKVx_QNVScopeTagSet& scopeTags);

  /// The record of a bound interface by its name, such as "WEFColor_API"; null if none is bound by that name.
  const TKVx_QNVAPI* apiNamed(std::string_view name);
  /// The implementation bound to `api`, or null.
  const TKVx_QNVImplementation* implementationFor(const TKVx_QNVAPI* api);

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
  using RecordInstances = std::map<const TKVx_QNVAPI*, std::shared_ptr<void>>;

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
  std::map<const TKVx_QNVAPI*, const TKVx_QNVImplementation*> recordBindings_;
  std::map<std::string, const TKVx_QNVAPI*, std::less<>> apisByName_;
  RecordInstances recordInstances_;
};
