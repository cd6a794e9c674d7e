#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "map_framework/map_view/entities/entity_provider.h"
#include "map_framework/map_view/styles/polyline_draw_style.h"

namespace tkvcore::vector {

/// Names an item of one provider; never 0, which asks for a new item.
using MarkupItemID = uint64_t;
inline constexpr MarkupItemID kMarkupItemIDNew = 0;

/// One line of an item, drawn in one style.
struct MarkupPolyline {
  TKVPolyline2D::Ptr polyline = {};
  TKVPolylineDrawStyle::Ptr style = {};
  /// Where runs of the style begin.
  std::set<int32_t> fixed_indices = {};
  MarkupShape shape = MarkupShape::kLine;
  /// The item's consumed distance at this line's first vertex. Without it the line is never consumed.
  std::optional<double> start_distance = {};
};

/// How an item grows from its start to its end. Seconds.
struct RevealOptions {
  enum class Curve { kEaseInOut = 0, kEaseOut = 2 };

  double duration = 0;
  double delay = 0;
  /// Reveals an item again; a new one is revealed in any case.
  bool restart = false;
  Curve curve = Curve::kEaseInOut;
};

/// A drawing on the map made of lines, such as a route, revealed and tapped as one.
struct MarkupItem {
  std::vector<MarkupPolyline> polylines = {};
  RevealOptions reveal = {};
  bool tappable = false;
  /// A higher one is drawn on top, and is tapped where two are as near.
  uint32_t priority = 0;
};

}  // namespace tkvcore::vector

/// Draws items, each a list of polylines, and reports taps on them. An unknown id is ignored, or answered with 0.
class TKVMarkupProvider : public TKVEntityProvider {
 public:
  using ItemID = tkvcore::vector::MarkupItemID;
  using TKVEntityProvider::TKVEntityProvider;

  /// Replaces an item, which keeps its consumed distance, or adds one for `kMarkupItemIDNew`. Returns its id.
  ItemID setPolylines(tkvcore::vector::MarkupItem item, ItemID itemID);
  void removeItemWithID(ItemID itemID);
  void clearItems();
  size_t itemCount() const { return items_.size(); }

  /// In world units.
  void setConsumedDistance(double distance, ItemID itemID);

  double timeBeforeRevealStartsForItemWithID(ItemID itemID) const;
  double timeBeforeRevealCompletesForItemWithID(ItemID itemID) const;
  void cancelRevealAnimationForItemWithID(ItemID itemID);

  void setTapHandler(std::function<void(ItemID)> handler) { tapHandler_ = std::move(handler); }

  void appendLines(std::vector<TKVSceneLine>& lines) const override;
  bool isAnimating() const override;
  bool handleTap(CGPoint point, const tkvcore::vector::Camera& camera) override;

 private:
  struct Entry {
    tkvcore::vector::MarkupItem item;
    double consumedDistance = 0;
    // Media times.
    double revealStart = 0;
    double revealEnd = 0;

    double revealedFraction() const;
  };

  const Entry* find(ItemID itemID) const;
  std::vector<ItemID> idsByRisingPriority() const;

  std::map<ItemID, Entry> items_;
  ItemID lastID_ = 0;
  std::function<void(ItemID)> tapHandler_;
};
