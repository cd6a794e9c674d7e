#include "util/embedded_resources.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

namespace util {
namespace {

/// The table with what has been added, if anything has. Each replaces the one before, which stays for good, so that
/// what a reader holds of it never goes.
std::atomic<const std::vector<Resource>*> addedTable = nullptr;

}  // namespace

std::span<const Resource> AllResources() {
  if (const std::vector<Resource>* const table = addedTable.load(std::memory_order_acquire)) return *table;
  return BuiltInResources();
}

void AddResources(std::span<const Resource> resources) {
  static std::mutex mutex;
  static auto* const tables = new std::deque<std::vector<Resource>>;
  const std::scoped_lock lock(mutex);
  std::vector<Resource> added(resources.begin(), resources.end());
  // Of the same path, the last given wins, and what is added wins over what was there.
  std::ranges::reverse(added);
  std::ranges::stable_sort(added, {}, &Resource::path);
  std::vector<Resource> table;
  table.reserve(added.size() + AllResources().size());
  std::ranges::merge(added, AllResources(), std::back_inserter(table), {}, &Resource::path, &Resource::path);
  table.erase(std::ranges::unique(table, {}, &Resource::path).begin(), table.end());
  addedTable.store(&tables->emplace_back(std::move(table)), std::memory_order_release);
}

std::span<const Resource> ResourcesWithPrefix(std::string_view prefix) {
  const auto head = [&](const Resource& resource) { return resource.path.substr(0, prefix.size()); };
  const auto matches = std::ranges::equal_range(AllResources(), prefix, {}, head);
  return {matches.begin(), matches.end()};
}

std::optional<std::string_view> FindResource(std::string_view path) {
  const auto matches = ResourcesWithPrefix(path);
  if (matches.empty() || matches.front().path != path) return std::nullopt;
  return matches.front().bytes;
}

}  // namespace util
