#include "map_framework/map_view/entities/markup_provider.h"

#include <algorithm>

#include "map_framework/map_view/drawing/screen_geometry.h"
#include "map_framework/map_view/scene.h"
#include "platform/views/layers/animation.h"

using namespace tkvcore::vector;

namespace {

/// In points: how far from a line a tap still hits it, and by how much a lower item must be nearer to win.
constexpr double kTapReach = 22;
constexpr double kTapTie = 2;

/// Adds the part of `run` up to `revealed`, split where it stops being consumed.
void AppendRun(TKVSceneLine run, double consumed, double revealed, std::vector<TKVSceneLine>& lines) {
  const double end = std::min(run.end, revealed);
  if (!(run.start < end)) return;
  const double split = std::clamp(consumed, run.start, end);
  if (split > run.start) {
    TKVSceneLine& behind = lines.emplace_back(run);
    behind.end = split;
    behind.consumed = true;
  }
  run.start = split;
  run.end = end;
  if (split < end) lines.push_back(std::move(run));
}

void AppendRuns(const MarkupPolyline& markup, TKVSceneLine run, double consumedDistance, double revealedFraction,
                std::vector<TKVSceneLine>& lines) {
  const TKVPolyline2D& polyline = *markup.polyline;
  const double consumed = markup.start_distance ? consumedDistance - *markup.start_distance : 0;
  const auto& styles = markup.style->styleList;
  const bool isList = markup.style->drawMode == TKVPolylineDrawStyle::DrawMode::kList;
  const size_t count = isList ? styles.size() : 1;
  run.polyline = markup.polyline;
  run.shape = markup.shape;
  int64_t vertex = 0;
  for (size_t i = 0; i < count; ++i) {
    vertex = i + 1 < count ? vertex + std::max(0, markup.style->sizeList[i]) : polyline.numberOfVertices();
    run.style = isList ? styles[i] : markup.style;
    run.start = std::exchange(run.end, polyline.distanceAlongPolylineToVertexIndex(vertex));
    AppendRun(run, consumed, revealedFraction * polyline.length(), lines);
  }
}

}  // namespace

TKVMarkupProvider::ItemID TKVMarkupProvider::setPolylines(MarkupItem item, ItemID itemID) {
  std::erase_if(item.polylines, [](const MarkupPolyline& line) { return !line.polyline || !line.style; });
  if (itemID == kMarkupItemIDNew) itemID = lastID_ + 1;
  lastID_ = std::max(lastID_, itemID);
  const auto [position, isNew] = items_.try_emplace(itemID);
  Entry& entry = position->second;
  if (isNew || item.reveal.restart) {
    entry.revealStart = CACurrentMediaTime() + item.reveal.delay;
    entry.revealEnd = entry.revealStart + item.reveal.duration;
  }
  entry.item = std::move(item);
  setNeedsRedraw();
  return itemID;
}

void TKVMarkupProvider::removeItemWithID(ItemID itemID) {
  if (items_.erase(itemID) > 0) setNeedsRedraw();
}

void TKVMarkupProvider::clearItems() {
  if (!items_.empty()) setNeedsRedraw();
  items_.clear();
}

const TKVMarkupProvider::Entry* TKVMarkupProvider::find(ItemID itemID) const {
  const auto position = items_.find(itemID);
  return position == items_.end() ? nullptr : &position->second;
}

void TKVMarkupProvider::setConsumedDistance(double distance, ItemID itemID) {
  if (find(itemID) && std::exchange(items_[itemID].consumedDistance, distance) != distance) setNeedsRedraw();
}

double TKVMarkupProvider::timeBeforeRevealStartsForItemWithID(ItemID itemID) const {
  const Entry* entry = find(itemID);
  return entry ? std::max(0.0, entry->revealStart - CACurrentMediaTime()) : 0;
}

double TKVMarkupProvider::timeBeforeRevealCompletesForItemWithID(ItemID itemID) const {
  const Entry* entry = find(itemID);
  return entry ? std::max(0.0, entry->revealEnd - CACurrentMediaTime()) : 0;
}

void TKVMarkupProvider::cancelRevealAnimationForItemWithID(ItemID itemID) {
  if (!find(itemID)) return;
  items_[itemID].revealStart = items_[itemID].revealEnd = 0;
  setNeedsRedraw();
}

double TKVMarkupProvider::Entry::revealedFraction() const {
  const double now = CACurrentMediaTime();
  if (now >= revealEnd) return 1;
  if (now <= revealStart) return 0;
  const auto curve = item.reveal.curve == RevealOptions::Curve::kEaseOut ? CAMediaTimingFunction::easeOut()
                                                                         : CAMediaTimingFunction::easeInEaseOut();
  return curve((now - revealStart) / (revealEnd - revealStart));
}

bool TKVMarkupProvider::isAnimating() const {
  return std::ranges::any_of(items_, [](const auto& item) { return item.second.revealedFraction() < 1; });
}

std::vector<TKVMarkupProvider::ItemID> TKVMarkupProvider::idsByRisingPriority() const {
  std::vector<ItemID> ids;
  for (const auto& [id, entry] : items_) ids.push_back(id);
  std::ranges::stable_sort(ids, {}, [this](ItemID id) { return find(id)->item.priority; });
  return ids;
}

void TKVMarkupProvider::appendLines(std::vector<TKVSceneLine>& lines) const {
  for (const ItemID id : idsByRisingPriority()) {
    const Entry& entry = *find(id);
    const auto first = std::ssize(lines);
    TKVSceneLine run;
    run.passID = passID();
    run.itemID = id;
    run.priority = entry.item.priority;
    for (const MarkupPolyline& markup : entry.item.polylines) {
      AppendRuns(markup, run, entry.consumedDistance, entry.revealedFraction(), lines);
    }
    std::ranges::stable_sort(lines.begin() + first, lines.end(), {},
                             [](const TKVSceneLine& line) { return line.style->relativeDrawPriority; });
  }
}

bool TKVMarkupProvider::handleTap(CGPoint point, const Camera& camera) {
  const map_drawing::Projector projector(camera, kTapReach);
  ItemID hit = kMarkupItemIDNew;
  double nearest = kTapReach;
  for (const ItemID id : idsByRisingPriority()) {
    const MarkupItem& item = find(id)->item;
    if (!item.tappable) continue;
    map_drawing::Segments segments;
    for (const MarkupPolyline& markup : item.polylines) projector.project(markup.polyline->vertices(), segments);
    const double distance = map_drawing::DistanceToSegments(point, segments);
    if (distance > std::min(kTapReach, nearest + kTapTie)) continue;
    hit = id;
    nearest = distance;
  }
  if (hit == kMarkupItemIDNew || !tapHandler_) return false;
  tapHandler_(hit);
  return true;
}
