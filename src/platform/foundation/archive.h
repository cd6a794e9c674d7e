#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <absl/status/statusor.h>
#include <absl/time/time.h>

#include "platform/foundation/value.h"

/// Keyed archiving. A class lists its fields once, for both directions:
///
///     void fields(foundation::Archive& archive) {
///       archive("name", name_);
///       archive("steps", steps_);
///       if (archive.isDecoding() && steps_.empty()) archive.fail("no steps");
///     }
///
/// A field may be a number, enum, string, `Value`, `absl::Time`, message, optional, pair, sequence, set or map; a class
/// with `fields` or a free `ArchiveFields(Archive&, T&)`; or a shared or weak pointer to such a class. Objects that
/// were shared stay shared, and a weak pointer survives when its object is archived through a shared one. A header may
/// make `fields` a template in order not to include this file. A private `fields` or default constructor needs `friend
/// class foundation::ArchiveAccess`.
namespace foundation {

class Archive;

/// Specialise with `static Value encode(Archive&, const T&)` and `static void decode(Archive&, const Value&, T&)` for
/// a type that fits none of the rules, such as a pointer to a class without a default constructor.
template <typename T>
struct ArchiveCodec {};

/// The one door through which archives reach a class's private constructor and `fields`.
class ArchiveAccess {
 public:
  template <typename T>
  static std::shared_ptr<void> create() {
    return std::shared_ptr<T>(new T());
  }

  template <typename T>
  static T make() {
    return T();
  }

  template <typename T>
  static void fields(Archive& archive, void* address) {
    T& object = *static_cast<T*>(address);
    if constexpr (requires { object.fields(archive); }) {
      object.fields(archive);
    } else {
      ArchiveFields(archive, object);
    }
  }
};

namespace internal {

/// How to make and code objects of one class. Addresses are those of the whole object.
struct ArchiveClass {
  std::string name;  ///< Empty for a class that is only ever held by its own type.
  std::type_index type;
  std::shared_ptr<void> (*create)();
  void (*fields)(Archive&, void*);
  std::map<std::type_index, void* (*)(void*)> casts;  ///< To the class itself and its registered bases.
};

template <typename T, typename... Bases>
ArchiveClass DescribeClass(std::string name) {
  return {std::move(name),
          typeid(T),
          &ArchiveAccess::create<T>,
          &ArchiveAccess::fields<T>,
          {{typeid(T), +[](void* object) { return object; }},
           {typeid(Bases), +[](void* object) -> void* { return static_cast<Bases*>(static_cast<T*>(object)); }}...}};
}

/// Null for an abstract class.
template <typename T>
const ArchiveClass* UnnamedClass() {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else {
    static const auto* const description = new ArchiveClass(DescribeClass<T>(""));
    return description;
  }
}

/// Microseconds since 1970; the two extremes stand for the infinite past and future.
int64_t EncodeTime(absl::Time time);
absl::Time DecodeTime(int64_t micros);

void RegisterClass(ArchiveClass description, const std::vector<std::string>& aliases);

template <typename T, template <typename...> class Template>
inline constexpr bool kIsInstance = false;
template <template <typename...> class Template, typename... Args>
inline constexpr bool kIsInstance<Template<Args...>, Template> = true;

template <typename T>
concept CustomCoded = requires { &ArchiveCodec<T>::encode; };
template <typename T>
concept Message = requires(const T& message) { message.SerializePartialAsString(); };
template <typename T>
concept Container = requires(T& container) {
  typename T::value_type;
  container.begin();
  container.clear();
};

}  // namespace internal

/// Lets a `T` be archived through pointers to `Bases`, under `name`; archives that use an alias decode as `T` too.
/// Needed only for classes held by a base class. Registering again changes nothing.
template <typename T, typename... Bases>
void RegisterArchiveClass(std::string name, const std::vector<std::string>& aliases = {}) {
  internal::RegisterClass(internal::DescribeClass<T, Bases...>(std::move(name)), aliases);
}

/// The keyed fields of one object, being written or read. Decoding stops at the first failure.
class Archive {
 public:
  bool isDecoding() const { return decoding_; }

  /// Writes or reads one field. A key that the archive lacks leaves the field as it is.
  template <typename T>
  void operator()(std::string_view key, T& field) {
    if (!decoding_) {
      Value encoded = encode(field);
      output_->insert_or_assign(std::string(key), std::move(encoded));
    } else if (const Value* stored = input_->find(key); stored && ok()) {
      decode(*stored, field);
    }
  }

  /// Like the above, but a missing key fails the decoding.
  template <typename T>
  void required(std::string_view key, T& field) {
    if (decoding_ && !contains(key)) fail("missing " + std::string(key));
    (*this)(key, field);
  }

  /// Whether the object being decoded has a value, other than null, under `key`.
  bool contains(std::string_view key) const;

  /// Rejects the archive being decoded.
  void fail(std::string reason);
  bool ok() const { return !failure_; }

  /// For `ArchiveCodec`: one value, without a key.
  template <typename T>
  Value encode(const T& value);
  template <typename T>
  void decode(const Value& stored, T& value);

 private:
  template <typename T>
  friend std::string ArchiveObject(const T& root);
  template <typename T>
  friend absl::StatusOr<T> UnarchiveObject(std::string_view bytes);

  using Fields = void (*)(Archive&, void*);

  /// An object held by pointer.
  struct Slot {
    enum class State { kReferenced, kInProgress, kDone };

    State state = State::kReferenced;
    std::shared_ptr<const void> object;
    const internal::ArchiveClass* description = nullptr;
    Value stored;
  };

  explicit Archive(bool decoding) : decoding_(decoding) {}

  std::string finishEncoding(Value root);
  /// Returns the root's value.
  Value beginDecoding(std::string_view bytes);
  absl::Status status() const;

  Value encodeFields(Fields fields, const void* object);
  void decodeFields(const Value& stored, Fields fields, void* object);
  Value encodeObject(std::shared_ptr<const void> object, std::type_index type, const internal::ArchiveClass* unnamed,
                     bool strong);
  std::shared_ptr<void> decodeObject(const Value& stored, std::type_index type, const internal::ArchiveClass* unnamed,
                                     bool strong);
  bool instantiate(Slot& slot, const internal::ArchiveClass* unnamed);

  template <typename T>
  Value encodePointer(const std::shared_ptr<T>& pointer, bool strong) {
    if (!pointer) return {};
    const T& object = *pointer;
    const void* whole = &object;
    if constexpr (std::is_polymorphic_v<T>) whole = dynamic_cast<const void*>(&object);
    return encodeObject({pointer, whole}, typeid(object), internal::UnnamedClass<std::remove_const_t<T>>(), strong);
  }

  template <typename T>
  std::shared_ptr<T> decodePointer(const Value& stored, bool strong) {
    return std::static_pointer_cast<T>(
        decodeObject(stored, typeid(T), internal::UnnamedClass<std::remove_const_t<T>>(), strong));
  }

  template <typename T>
  void decodeContainer(const Value::Array& stored, T& container) {
    container.clear();
    for (const Value& each : stored) {
      if (!ok()) return;
      if constexpr (requires { typename T::mapped_type; }) {
        std::pair entry(ArchiveAccess::make<typename T::key_type>(), ArchiveAccess::make<typename T::mapped_type>());
        decode(each, entry);
        container.insert(std::move(entry));
      } else {
        auto element = ArchiveAccess::make<typename T::value_type>();
        decode(each, element);
        container.insert(container.end(), std::move(element));
      }
    }
  }

  /// The stored content when it is a `T`; otherwise fails the decoding.
  template <typename T>
  const T* expect(const Value& stored) {
    if (!stored.as<T>()) fail("a value has the wrong type");
    return stored.as<T>();
  }

  const bool decoding_;
  Value::Dictionary* output_ = nullptr;
  const Value* input_ = nullptr;
  int depth_ = 0;
  std::vector<Slot> slots_;
  std::map<std::pair<const void*, std::type_index>, size_t> slotByObject_;
  std::optional<std::string> failure_;
};

template <typename T>
Value Archive::encode(const T& value) {
  if constexpr (internal::CustomCoded<T>) {
    return ArchiveCodec<T>::encode(*this, value);
  } else if constexpr (std::is_integral_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Value>) {
    return value;
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_same_v<T, absl::Time>) {
    return internal::EncodeTime(value);
  } else if constexpr (internal::Message<T>) {
    return value.SerializePartialAsString();
  } else if constexpr (internal::kIsInstance<T, std::optional>) {
    return value ? encode(*value) : Value();
  } else if constexpr (internal::kIsInstance<T, std::pair>) {
    return Value::Array{encode(value.first), encode(value.second)};
  } else if constexpr (internal::kIsInstance<T, std::shared_ptr>) {
    return encodePointer(value, /*strong=*/true);
  } else if constexpr (internal::kIsInstance<T, std::weak_ptr>) {
    return encodePointer(value.lock(), /*strong=*/false);
  } else if constexpr (internal::Container<T>) {
    Value::Array array;
    for (const typename T::value_type& element : value) array.push_back(encode(element));
    return array;
  } else {
    return encodeFields(&ArchiveAccess::fields<T>, &value);
  }
}

template <typename T>
void Archive::decode(const Value& stored, T& value) {
  if constexpr (internal::CustomCoded<T>) {
    ArchiveCodec<T>::decode(*this, stored, value);
  } else if constexpr (std::is_same_v<T, Value>) {
    value = stored;
  } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    if (const T* content = expect<T>(stored)) value = *content;
  } else if constexpr (std::is_integral_v<T>) {
    if (const auto* integer = expect<int64_t>(stored)) {
      value = static_cast<T>(*integer);
      if (static_cast<int64_t>(value) != *integer) fail("an integer is out of range");
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (const auto* number = expect<double>(stored)) value = static_cast<T>(*number);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> number{};
    decode(stored, number);
    value = static_cast<T>(number);
  } else if constexpr (std::is_same_v<T, absl::Time>) {
    if (const auto* micros = expect<int64_t>(stored)) value = internal::DecodeTime(*micros);
  } else if constexpr (internal::Message<T>) {
    const auto* bytes = expect<std::string>(stored);
    if (bytes && !value.ParsePartialFromString(*bytes)) fail("a message does not parse");
  } else if constexpr (internal::kIsInstance<T, std::optional>) {
    value.reset();
    if (!stored.isNull()) decode(stored, value.emplace(ArchiveAccess::make<typename T::value_type>()));
  } else if constexpr (internal::kIsInstance<T, std::pair>) {
    const auto* array = stored.as<Value::Array>();
    if (!array || array->size() != 2) return fail("a pair is malformed");
    decode(array->front(), value.first);
    decode(array->back(), value.second);
  } else if constexpr (internal::kIsInstance<T, std::shared_ptr> || internal::kIsInstance<T, std::weak_ptr>) {
    value = decodePointer<typename T::element_type>(stored, /*strong=*/internal::kIsInstance<T, std::shared_ptr>);
  } else if constexpr (internal::Container<T>) {
    if (const auto* array = expect<Value::Array>(stored)) decodeContainer(*array, value);
  } else {
    decodeFields(stored, &ArchiveAccess::fields<T>, &value);
  }
}

/// Archives `root` and everything it holds. Throws when an object's class should have been registered.
template <typename T>
std::string ArchiveObject(const T& root) {
  Archive archive(/*decoding=*/false);
  return archive.finishEncoding(archive.encode(root));
}

/// The reverse, for the same `T`. Damaged, truncated and rejected archives give an error.
template <typename T>
absl::StatusOr<T> UnarchiveObject(std::string_view bytes) {
  Archive archive(/*decoding=*/true);
  const Value stored = archive.beginDecoding(bytes);
  T root = ArchiveAccess::make<T>();
  if (archive.ok()) archive.decode(stored, root);
  if (!archive.ok()) return archive.status();
  return root;
}

}  // namespace foundation
