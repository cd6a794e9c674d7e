#pragma once

#include <memory>
#include <type_traits>

#include "map_framework/components/collections/collection_actions.h"

/// The parts of a method's type that a tap action needs.
template <typename Method>
struct DRUXTapMethod;
template <typename Class, typename R, typename... Parameters>
struct DRUXTapMethod<R (Class::*)(Parameters...)> {
  using Result = R;
  static constexpr size_t arity = sizeof...(Parameters);
};
template <typename Class, typename R, typename... Parameters>
struct DRUXTapMethod<R (Class::*)(Parameters...) const> : DRUXTapMethod<R (Class::*)(Parameters...)> {};

/// A tap action that calls a method of `secondaryTarget` (its own, const or inherited) for as long as that lives. The
/// method takes the action's first arguments, as many as it likes; one that returns nothing answers false.
template <typename Target, typename Method>
CollectionActions::Action TapActionForSecondaryTarget(const std::shared_ptr<Target>& secondaryTarget, Method method) {
  return [weak = std::weak_ptr(secondaryTarget), method](const auto&... arguments) {
    const auto target = weak.lock();
    if (!target) return false;
    const auto call = [&]<size_t... I>(std::index_sequence<I...>) {
      return ((*target).*method)(std::get<I>(std::tie(arguments...))...);
    };
    using Tap = DRUXTapMethod<Method>;
    if constexpr (std::is_void_v<typename Tap::Result>) {
      call(std::make_index_sequence<Tap::arity>());
      return false;
    } else {
      return static_cast<bool>(call(std::make_index_sequence<Tap::arity>()));
    }
  };
}

/// Returns the object. Like the next, it attaches nothing without a target and a method.
template <typename Object, typename Target, typename Method>
std::shared_ptr<Object> drux_attachToObject(CollectionActions& actions, std::shared_ptr<Object> object,
                                            const std::shared_ptr<Target>& secondaryTarget, Method method) {
  if (secondaryTarget && method) actions.attachToObject(object, TapActionForSecondaryTarget(secondaryTarget, method));
  return object;
}

template <typename Object, typename Target, typename Method>
void drux_attachToClass(CollectionActions& actions, const std::shared_ptr<Target>& secondaryTarget, Method method) {
  if (secondaryTarget && method) actions.attachToClass<Object>(TapActionForSecondaryTarget(secondaryTarget, method));
}
