#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

/// Whether two pointers are both null or lead to equal values.
template <typename T>
bool TKVAreEqualOrBothNil(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  return a == b || (a && b && *a == *b);
}

inline uint64_t HashOfText(const std::string& text) { return std::hash<std::string>()(text); }
inline uint64_t HashOfText(const std::optional<std::string>& text) { return text ? HashOfText(*text) : 0; }

/// One term of `FoldHash`: an integer, flag or enum, sign-extended.
struct HashTerm {
  template <typename T>
  HashTerm(T number) : value(static_cast<uint64_t>(number)) {}

  uint64_t value;
};

/// Applies `hash = hash * multiplier + term` for each term in turn, wrapping.
inline uint64_t FoldHash(HashTerm seed, uint64_t multiplier, std::initializer_list<HashTerm> terms) {
  uint64_t hash = seed.value;
  for (const HashTerm term : terms) hash = hash * multiplier + term.value;
  return hash;
}
