#include "map_framework/services/registry.h"

#include "map_framework/services/error_reporter.h"

// Throughout, services being let go are declared before the lock, so that their destructors run after it is released.

namespace {

std::shared_ptr<void> Find(const std::map<std::type_index, std::shared_ptr<void>>& instances, std::type_index type) {
  const auto entry = instances.find(type);
  return entry == instances.end() ? nullptr : entry->second;
}

/// Makes a service with `lock` let go, so that its factory may itself look services up, and keeps it under `key`
/// unless another thread kept one there first. `made` is the caller's, declared before its lock, so that a service
/// made in vain goes only once the lock is released.
template <typename Kept, typename Make>
std::shared_ptr<void> MakeAndKeep(std::unique_lock<std::mutex>& lock, Kept& instances,
                                  const typename Kept::key_type& key, std::shared_ptr<void>& made, Make make) {
  lock.unlock();
  made = make();
  lock.lock();
  std::shared_ptr<void>& kept = instances[key];
  if (!kept) kept = made;  // Another thread may have been quicker.
  return kept;
}

}  // namespace

TKVx_QNVRegistry& TKVx_QNVRegistry::shared() {
  static auto* const registry = new TKVx_QNVRegistry;
  return *registry;
}

void TKVx_QNVRegistry::setBinding(std::type_index type, Binding binding) {
  std::lock_guard lock(mutex_);
  std::swap(bindings_[type], binding);
}

void TKVx_QNVRegistry::setInstalled(std::type_index type, std::shared_ptr<void> service) {
  std::lock_guard lock(mutex_);
  installed_[type].swap(service);
}

void TKVx_QNVRegistry::append(std::type_index type, std::shared_ptr<void> service) {
  std::lock_guard lock(mutex_);
  if (service) appended_[type].push_back(std::move(service));
}

std::shared_ptr<void> TKVx_QNVRegistry::resolve(std::type_index type, const TKVMapSessionID& session,
                                                const Binding& fallback) {
  std::shared_ptr<void> made;
  std::unique_lock lock(mutex_);
  if (auto service = Find(installed_, type)) return service;
  const auto bound = bindings_.find(type);
  const Binding& binding = bound == bindings_.end() ? fallback : bound->second;
  if (!binding.factory || (binding.scoped && !session)) return nullptr;
  Instances& instances = binding.scoped ? session->instances_ : instances_;
  if (auto service = Find(instances, type)) return service;

  const auto factory = binding.factory;
  return MakeAndKeep(lock, instances, type, made, [&] { return factory(session); });
}

std::shared_ptr<void> TKVx_QNVRegistry::existing(std::type_index type) {
  std::lock_guard lock(mutex_);
  const auto installed = Find(installed_, type);
  return installed ? installed : Find(instances_, type);
}

std::vector<std::shared_ptr<void>> TKVx_QNVRegistry::appended(std::type_index type) {
  std::lock_guard lock(mutex_);
  return appended_[type];
}

void TKVx_QNVRegistry::removeInstance(std::type_index type) {
  std::shared_ptr<void> released;
  std::lock_guard lock(mutex_);
  released.swap(instances_[type]);
}

void TKVx_QNVRegistry::registerBindings(std::span<const TKVx_QNVBinding> bindings) {
  RecordInstances released;
  std::lock_guard lock(mutex_);
  for (const TKVx_QNVBinding& binding : bindings) {
    if (!binding.api || !binding.implementation) continue;
    const TKVx_QNVImplementation*& bound = recordBindings_[binding.api];
    if (bound != binding.implementation) {
      // An object of the class bound before must not outlive its binding.
      if (auto made = recordInstances_.extract(binding.api)) released.insert(std::move(made));
      bound = binding.implementation;
    }
    apisByName_[std::string(binding.api->name, binding.api->nameLength)] = binding.api;
  }
}

std::shared_ptr<void> TKVx_QNVRegistry::internalService(const TKVx_QNVAPI* api, const TKVx_QNVScopeTagSet& scopeTags) {
  std::shared_ptr<void> made;
  std::unique_lock lock(mutex_);
  const auto bound = recordBindings_.find(api);
  if (bound == recordBindings_.end() || !bound->second->factory) return nullptr;
  const TKVMapSessionID session = TKVx_QNVScopeTagSetTagForIndex(scopeTags, 0);
  const bool scoped = api->scopeFlags & kTKVx_QNVScopeFlagMapSession;
  if (scoped && !session) return nullptr;
  RecordInstances& instances = scoped ? session->recordInstances_ : recordInstances_;
  if (const auto kept = instances.find(api); kept != instances.end()) return kept->second;

  const TKVx_QNVImplementationFactory factory = bound->second->factory;
  return MakeAndKeep(lock, instances, api, made, [&] { return factory(scopeTags); });
}

const TKVx_QNVAPI* TKVx_QNVRegistry::apiNamed(std::string_view name) {
  std::lock_guard lock(mutex_);
  const auto found = apisByName_.find(name);
  return found == apisByName_.end() ? nullptr : found->second;
}

const TKVx_QNVImplementation* TKVx_QNVRegistry::implementationFor(const TKVx_QNVAPI* api) {
  std::lock_guard lock(mutex_);
  const auto bound = recordBindings_.find(api);
  return bound == recordBindings_.end() ? nullptr : bound->second;
}

void TKVx_QNVRegistry::removeScopesWithTag(const TKVMapSessionID& session) {
  Instances released;
  RecordInstances releasedRecords;
  std::lock_guard lock(mutex_);
  if (!session) return;
  released.swap(session->instances_);
  releasedRecords.swap(session->recordInstances_);
}

TKVMapSessionID TKVx_QNVRegistry::scopeWithTag(std::shared_ptr<const TKVx_QNVScopeTag> tag) {
  std::lock_guard lock(mutex_);
  for (const auto& [known, scope] : tagged_) {
    if (known->hash() == tag->hash() && known->isEqual(*tag)) return scope;
  }
  return tagged_.emplace_back(std::move(tag), TKVMapSessionIDMake()).second;
}

void TKVx_QNVRegistry::removeScopesWithTag(const TKVx_QNVScopeTag& tag) {
  // Whoever still holds the scope keeps an empty one; what it held goes once the lock is let go.
  std::vector<Instances> released;
  std::vector<RecordInstances> releasedRecords;
  decltype(tagged_) removed;
  std::lock_guard lock(mutex_);
  for (auto entry = tagged_.begin(); entry != tagged_.end();) {
    if (entry->first->hash() == tag.hash() && entry->first->isEqual(tag)) {
      released.emplace_back().swap(entry->second->instances_);
      releasedRecords.emplace_back().swap(entry->second->recordInstances_);
      removed.push_back(std::move(*entry));
      entry = tagged_.erase(entry);
    } else {
      ++entry;
    }
  }
}

void TKVx_QNVRegistry::reset() {
  Instances instances;
  Instances installed;
  decltype(appended_) appended;
  decltype(tagged_) tagged;
  RecordInstances records;
  std::lock_guard lock(mutex_);
  instances.swap(instances_);
  installed.swap(installed_);
  appended.swap(appended_);
  tagged.swap(tagged_);
  records.swap(recordInstances_);
}

TKVx_QNVScopeTagSet TKVx_QNVScopeTagSetCreateWithZeroTags() { return {}; }

TKVx_QNVScopeTagSet TKVx_QNVScopeTagSetCreateWithOneTag(TKVMapSessionID tag) {
  TKVx_QNVScopeTagSet tags;
  tags.tag_ = std::move(tag);
  tags.count_ = 1;
  return tags;
}

TKVMapSessionID TKVx_QNVScopeTagSetTagForIndex(const TKVx_QNVScopeTagSet& tags, size_t index) {
  return index < tags.count_ ? tags.tag_ : nullptr;
}

bool TKVx_QNVAssertParameterIsNotNil(const void* parameter, std::string_view type, std::string_view function) {
  if (parameter) return true;
  TKVReportErrorInternal(std::string(function).append(" was given no ").append(type));
  return false;
}
