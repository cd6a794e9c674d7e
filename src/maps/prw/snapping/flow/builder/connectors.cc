// Smooths the roads, and fills the gaps between them with curves.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maps/prw/geometry/quadratic_bezier.h"
#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"

namespace maps_prw_snapping::flow {
namespace {

constexpr double kSmoothingToleranceMeters = 1;
constexpr double kMergeToleranceMeters = 2;
constexpr double kSharpTurn = 20 * std::numbers::pi / 180;
/// A connector counts as part of its target only where that was cut back by more than this.
constexpr float kLongRetractionMeters = 15;

Quadratic LeadInCurve(const Segment& road) {
  const Ray start = road.StartRay();
  const Point entry = road.raw_points.front().loc;
  return {entry, Advance(start.origin, start.direction, std::max(2.0f, Distance(entry, start.origin)) / 2),
          start.origin};
}

Quadratic LeadOutCurve(const Segment& road) {
  const Ray end = road.EndRay();
  const Point exit = road.raw_points.back().loc;
  return {end.origin, Advance(end.origin, end.direction, Distance(end.origin, exit) / 2), exit};
}

void Connect(const Segment& from, const Segment& to, Connection& connection) {
  const Ray leaving = from.EndRay();
  const Ray entering = to.StartRay();
  const float turn = std::abs(TurnBetween(leaving, entering));
  const bool is_sharp = turn > kSharpTurn;
  connection.sharp_branching_tyne = is_sharp && connection.branching_tyne;

  // Where lanes merely part or join, and where roads meet in line, traffic does not swerve.
  const bool lanes_join =
      from.connections.size() == 1 && to.incoming_connections > 1 && to.OwnLaneCount() == to.incoming_lanes;
  const Point junction = from.raw_points.back().loc;
  const bool is_in_line =
      turn < kSharpTurn && connection.via.empty() &&
      std::max(leaving.DistanceTo(junction), entering.DistanceTo(junction)) <= from.OwnWidth() + to.OwnWidth();
  const CurveChain chain =
      QuadraticBeziersFromRays(leaving, entering,
                               {.allow_straight = true,
                                .allow_inflection = !is_in_line,
                                .allow_three_piece = true,
                                .force_three_piece = !is_sharp && (from.lanes_fully_connected || lanes_join)});

  // The line in the middle of a three-piece chain is not a piece.
  const size_t n = chain.size();
  if (n >= 3) connection.beziers.push_back({{chain[0], chain[1], chain[2]}});
  if (n >= 5) connection.beziers.push_back({{chain[n - 3], chain[n - 2], chain[n - 1]}});
}

struct SegAndLength {
  int segment;
  double length;
};

/// The stretches of road that a connector stands in for; empty if they have no length.
std::vector<SegAndLength> StretchesUnder(const std::vector<Segment>& segments, const Segment& road,
                                         const Connection& connection) {
  std::vector<SegAndLength> stretches = {{road.index, road.end_retraction}};
  for (const int crossed : connection.via) stretches.push_back({crossed, segments[crossed].length});
  const auto has_length = [&] { return std::ranges::any_of(stretches, [](const auto& s) { return s.length != 0; }); };
  if (!connection.external) {
    const float retraction = segments[connection.target].start_retraction;
    if (!has_length() || retraction > kLongRetractionMeters) stretches.push_back({connection.target, retraction});
  }
  if (!has_length()) stretches.clear();
  return stretches;
}

/// Shares the connector out among the stretches in proportion to their lengths.
void Divide(Connection& connection, const std::vector<SegAndLength>& stretches) {
  double total = 0;
  for (const SegAndLength& stretch : stretches) total += stretch.length;
  std::vector<ConnectorBezier>& pieces = connection.beziers;
  const auto measure = [](ConnectorBezier& piece) { piece.path_length = static_cast<float>(piece.Length()); };
  double length = 0;
  for (ConnectorBezier& piece : pieces) {
    measure(piece);
    length += piece.path_length;
  }
  const double scale = length / total;

  size_t stretch = 0;
  double remaining = stretches[0].length * scale;
  for (size_t i = 0; i < pieces.size(); ++i) {
    pieces[i].snaptile_segment = stretches[stretch].segment;
    if (remaining > pieces[i].path_length || stretch + 1 == stretches.size()) {
      remaining -= pieces[i].path_length;
      continue;
    }
    const ConnectorBezier& piece = pieces[i];
    SplitConnector(pieces, i,
                   maps_prw_geometry::quadratic_bezier::ParametricDistanceFromPathLength(
                       piece.start, piece.control, piece.end, remaining, 0.1, 1e-12));
    measure(pieces[i]);
    measure(pieces[i + 1]);
    pieces[i + 1].snaptile_segment = pieces[i].snaptile_segment;
    remaining += stretches[++stretch].length * scale - pieces[i].path_length;
  }
  std::erase_if(pieces, [](const Quadratic& piece) { return Distance(piece.start, piece.end) < 1; });
}

void AbsorbFirstPiece(Segment& road, Connection& connection) {
  FlowPoints& chain = road.flow_points;
  const Quadratic& piece = connection.beziers.front();
  const auto control = TryCombineTwoQuadratics(PieceOf(chain, PieceCount(chain) - 1), piece, kMergeToleranceMeters);
  if (!control) return;
  chain[chain.size() - 2].loc = *control;
  chain.back().loc = piece.end;
  connection.beziers.erase(connection.beziers.begin());
}

void AbsorbLastPiece(Connection& connection, Segment& target) {
  FlowPoints& chain = target.flow_points;
  const Quadratic& piece = connection.beziers.back();
  const auto control = TryCombineTwoQuadratics(piece, PieceOf(chain, 0), kMergeToleranceMeters);
  if (!control) return;
  chain[0].loc = piece.start;
  chain[1].loc = *control;
  connection.beziers.pop_back();
}

}  // namespace

void FlowTileBuilder::SimplifyToCurves() {
  for (Segment* road : roads_) {
    road->flow_points = SimplifyToQuadraticBezierFlowPoints(road->flow_points, road->StartTangent() + std::numbers::pi,
                                                            road->EndTangent(), kSmoothingToleranceMeters);
  }
}

void FlowTileBuilder::SetConnectorGeometry() {
  for (Segment* road : roads_) {
    for (LeadInConnector& lead_in : road->lead_in_connectors) lead_in.bezier = LeadInCurve(*road);
    for (Connection& connection : road->connections) {
      if (connection.external) {
        connection.beziers.push_back({LeadOutCurve(*road)});
      } else {
        Connect(*road, segments_[connection.target], connection);
      }
    }
  }
}

void FlowTileBuilder::DivideConnectorsToBaseSegments() {
  const bool divides = options_.divide_connectors_to_base_segments || options_.decode_snaptile_lanes;
  for (Segment* road : roads_) {
    for (Connection& connection : road->connections) {
      for (ConnectorBezier& piece : connection.beziers) piece.snaptile_segment = road->index;
      if (!divides || road->IsInsideJunction()) continue;
      const std::vector<SegAndLength> stretches = StretchesUnder(segments_, *road, connection);
      if (!stretches.empty()) Divide(connection, stretches);
    }
  }
}

void FlowTileBuilder::OptimizeOutRedundantConnectors() {
  if (options_.keep_redundant_connectors || options_.decode_snaptile_lanes) return;
  const auto has_inner_pieces = [](const Connection& connection) {
    return !connection.external && !connection.beziers.empty();
  };
  const auto may_join = [this](const ConnectorBezier& piece, const Segment& road) {
    return !options_.divide_connectors_to_base_segments || piece.snaptile_segment == road.index;
  };

  for (Segment* road : roads_) {
    if (road->connections.size() != 1) continue;
    Connection& only = road->connections[0];
    if (has_inner_pieces(only) && may_join(only.beziers.front(), *road)) AbsorbFirstPiece(*road, only);
  }
  for (Segment* road : roads_) {
    for (Connection& connection : road->connections) {
      if (!has_inner_pieces(connection)) continue;
      Segment& target = segments_[connection.target];
      const bool is_only_way_in = !target.has_lead_in && target.incoming_connections == 1;
      if (is_only_way_in && may_join(connection.beziers.back(), target)) AbsorbLastPiece(connection, target);
    }
  }
}

}  // namespace maps_prw_snapping::flow
