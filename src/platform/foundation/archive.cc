#include "platform/foundation/archive.h"

#include <mutex>

#include "platform/foundation/exceptions.h"

namespace foundation {
namespace {

using internal::ArchiveClass;

// An archive is {root, objects}. A pointer is an index into the objects; each is {class, fields}, or null when only
// weak pointers led to it.
constexpr char kRootKey[] = "root";
constexpr char kObjectsKey[] = "objects";
constexpr char kClassKey[] = "class";
constexpr char kFieldsKey[] = "fields";
constexpr int kMaxDepth = 256;

class ClassRegistry {
 public:
  static ClassRegistry& shared() {
    static auto* const registry = new ClassRegistry;
    return *registry;
  }

  void add(ArchiveClass description, const std::vector<std::string>& aliases) {
    std::lock_guard lock(mutex_);
    const ArchiveClass& stored = byType_.try_emplace(description.type, description).first->second;
    byName_.emplace(stored.name, &stored);
    for (const std::string& alias : aliases) byName_.emplace(alias, &stored);
  }

  const ArchiveClass* find(std::type_index type) {
    std::lock_guard lock(mutex_);
    const auto entry = byType_.find(type);
    return entry == byType_.end() ? nullptr : &entry->second;
  }

  const ArchiveClass* find(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto entry = byName_.find(name);
    return entry == byName_.end() ? nullptr : entry->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::type_index, ArchiveClass> byType_;
  std::map<std::string, const ArchiveClass*> byName_;
};

}  // namespace

int64_t internal::EncodeTime(absl::Time time) { return absl::ToUnixMicros(time); }

absl::Time internal::DecodeTime(int64_t micros) {
  if (micros == INT64_MIN) return absl::InfinitePast();
  return micros == INT64_MAX ? absl::InfiniteFuture() : absl::FromUnixMicros(micros);
}

void internal::RegisterClass(ArchiveClass description, const std::vector<std::string>& aliases) {
  ClassRegistry::shared().add(std::move(description), aliases);
}

bool Archive::contains(std::string_view key) const {
  const Value* stored = input_ ? input_->find(key) : nullptr;
  return stored && !stored->isNull();
}

void Archive::fail(std::string reason) {
  if (!failure_) failure_ = std::move(reason);
}

absl::Status Archive::status() const {
  return failure_ ? absl::DataLossError("Cannot decode the archive: " + *failure_) : absl::OkStatus();
}

std::string Archive::finishEncoding(Value root) {
  Value::Array objects;
  for (Slot& slot : slots_) objects.push_back(std::move(slot.stored));
  Value::Dictionary whole;
  whole[kRootKey] = std::move(root);
  whole[kObjectsKey] = std::move(objects);
  return SerializeValue(std::move(whole));
}

Value Archive::beginDecoding(std::string_view bytes) {
  const Value whole = ParseValue(bytes).value_or(Value());
  const Value* root = whole.find(kRootKey);
  const Value* objects = whole.find(kObjectsKey);
  if (!root || !objects || !objects->as<Value::Array>()) {
    fail("it is damaged");
    return {};
  }
  for (const Value& stored : *objects->as<Value::Array>()) slots_.emplace_back().stored = stored;
  return *root;
}

Value Archive::encodeFields(Fields fields, const void* object) {
  Value::Dictionary dictionary;
  Value::Dictionary* const outer = std::exchange(output_, &dictionary);
  fields(*this, const_cast<void*>(object));  // One list serves both directions; encoding only reads.
  output_ = outer;
  return dictionary;
}

void Archive::decodeFields(const Value& stored, Fields fields, void* object) {
  if (!expect<Value::Dictionary>(stored)) return;
  if (depth_ >= kMaxDepth) return fail("it is nested too deeply");
  const Value* const outer = std::exchange(input_, &stored);
  ++depth_;
  fields(*this, object);
  --depth_;
  input_ = outer;
}

Value Archive::encodeObject(std::shared_ptr<const void> object, std::type_index type, const ArchiveClass* unnamed,
                            bool strong) {
  const void* const address = object.get();
  const auto [entry, isNew] = slotByObject_.try_emplace({address, type}, slots_.size());
  const size_t index = entry->second;
  if (isNew) slots_.emplace_back().object = std::move(object);  // Held, so that its address is not used again.
  if (!strong || slots_[index].state != Slot::State::kReferenced) return index;

  const ArchiveClass* description = ClassRegistry::shared().find(type);
  if (!description && unnamed && unnamed->type == type) description = unnamed;
  if (!description) throw InvalidArgumentException(std::string("Not registered for archiving: ") + type.name());
  slots_[index].state = Slot::State::kDone;
  Value::Dictionary stored;
  stored[kClassKey] = description->name;
  stored[kFieldsKey] = encodeFields(description->fields, address);
  slots_[index].stored = std::move(stored);
  return index;
}

bool Archive::instantiate(Slot& slot, const ArchiveClass* unnamed) {
  const Value* storedName = slot.stored.find(kClassKey);
  const std::string* name = storedName ? storedName->as<std::string>() : nullptr;
  if (!name || !slot.stored.find(kFieldsKey)) return false;
  slot.description = name->empty() ? unnamed : ClassRegistry::shared().find(*name);
  if (slot.description) slot.object = slot.description->create();
  return slot.object != nullptr;
}

std::shared_ptr<void> Archive::decodeObject(const Value& stored, std::type_index type, const ArchiveClass* unnamed,
                                            bool strong) {
  const auto reject = [this](const char* reason) {
    fail(reason);
    return nullptr;
  };
  if (stored.isNull()) return nullptr;
  const auto* index = stored.as<int64_t>();
  if (!index || static_cast<uint64_t>(*index) >= slots_.size()) return reject("a reference leads nowhere");
  Slot& slot = slots_[*index];
  if (!strong && slot.stored.isNull()) return nullptr;
  if (!slot.object && !instantiate(slot, unnamed)) return reject("a class is unknown");
  const auto cast = slot.description->casts.find(type);
  if (cast == slot.description->casts.end()) return reject("an object is of the wrong class");
  if (strong && slot.state == Slot::State::kInProgress) return reject("an object owns itself");

  // A weak pointer only makes the object; its owner fills it in. That keeps long linked chains off the stack.
  const auto object = std::const_pointer_cast<void>(slot.object);
  if (strong && slot.state == Slot::State::kReferenced) {
    slot.state = Slot::State::kInProgress;
    decodeFields(*slot.stored.find(kFieldsKey), slot.description->fields, object.get());
    slot.state = Slot::State::kDone;
  }
  return {object, cast->second(object.get())};
}

}  // namespace foundation
