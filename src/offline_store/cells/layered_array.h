#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "util/saturating_cast.h"

namespace maps_prw_offline::routing {

/// An element's place in a layered array: the layer, and its offset within that layer.
struct LayeredIndex {
  int layer = 0;
  int offset = 0;

  bool operator==(const LayeredIndex&) const = default;
};

/// An array numbered continuously across layers, each of which is read and decoded when first asked for. A layer that
/// fails to load gives null and is tried again next time.
template <typename T>
class OnDemandLoadedLayeredArray {
 public:
  using Loader = std::function<std::optional<std::vector<T>>(int layer, int count)>;

  OnDemandLoadedLayeredArray(std::span<const int> layer_counts, Loader load) : load_(std::move(load)) {
    for (int count : layer_counts) layers_.push_back({util::SaturatingCast<int>(int64_t{size()} + std::max(count, 0))});
  }

  int num_layers() const { return static_cast<int>(layers_.size()); }
  int size() const { return first_index(num_layers()); }
  /// The number of elements in the layers before `layer`, which may be `num_layers()`.
  int first_index(int layer) const { return layer == 0 ? 0 : layers_[layer - 1].end; }

  /// An index past the end lies in the layer after the last.
  LayeredIndex GetLayeredIndex(int index) const {
    const auto layer = static_cast<int>(std::ranges::upper_bound(layers_, index, {}, &Layer::end) - layers_.begin());
    return {layer, index - first_index(layer)};
  }

  const std::vector<T>* LoadLayer(int layer) const {
    if (layer < 0 || layer >= num_layers()) return nullptr;
    std::optional<std::vector<T>>& elements = layers_[layer].elements;
    if (!elements) elements = load_(layer, layers_[layer].end - first_index(layer));
    return elements ? &*elements : nullptr;
  }

  /// The elements from `index` to the end of its layer; empty when there is no such element.
  std::span<const T> GetRestOfLayer(LayeredIndex index) const {
    const std::vector<T>* elements = LoadLayer(index.layer);
    if (elements == nullptr || index.offset < 0 || index.offset >= std::ssize(*elements)) return {};
    return std::span(*elements).subspan(index.offset);
  }

  const T* GetFromLayeredIndex(LayeredIndex index) const { return GetRestOfLayer(index).data(); }
  const T* Get(int index) const { return GetFromLayeredIndex(GetLayeredIndex(index)); }
  const T* layer_begin(int layer) const { return GetFromLayeredIndex({layer, 0}); }

  /// The index of an element of a loaded layer, or -1.
  int IndexOf(const T* element) const {
    for (int layer = 0; layer < num_layers(); ++layer) {
      const auto& elements = layers_[layer].elements;
      if (elements && !std::less()(element, elements->data()) &&
          std::less()(element, elements->data() + elements->size())) {
        return first_index(layer) + static_cast<int>(element - elements->data());
      }
    }
    return -1;
  }

 private:
  struct Layer {
    int end;  // The number of elements up to and including this layer.
    mutable std::optional<std::vector<T>> elements;
  };

  Loader load_;
  std::vector<Layer> layers_;
};

}  // namespace maps_prw_offline::routing
