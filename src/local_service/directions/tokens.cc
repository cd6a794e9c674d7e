#include "local_service/directions/tokens.h"

#include <algorithm>

#include "local_service/directions/route_token.pb.h"

namespace local_service {
namespace {

std::optional<Leg> LegFrom(const RoadNetwork& network, const RouteToken::Leg& message, Mode mode) {
  Leg leg;
  for (const Edge edge : message.edge()) {
    if (edge < 0 || edge >= network.edgeCount() || !network.allows(edge, mode)) return std::nullopt;
    if (!leg.empty() && &network.junctionAfter(leg.back().edge) != &network.junctionAfter(Reverse(edge)))
      return std::nullopt;
    leg.push_back({edge, 0, network.piece(edge).meters});
  }
  if (leg.empty() || !(message.start_meters() >= 0 && message.end_meters() >= 0)) return std::nullopt;
  leg.back().to = std::min(message.end_meters(), leg.back().to);
  leg.front().from = std::min(message.start_meters(), leg.front().to);
  return leg;
}

}  // namespace

std::string TokenForRoute(const Route& route) {
  RouteToken token;
  for (const Leg& leg : route) {
    RouteToken::Leg& message = *token.add_leg();
    for (const Span& span : leg) message.add_edge(span.edge);
    message.set_start_meters(std::max(0.0, leg.front().from));
    message.set_end_meters(std::max(0.0, leg.back().to));
  }
  return token.SerializeAsString();
}

std::optional<Route> RouteFromToken(const RoadNetwork& network, const std::string& token, Mode mode) {
  RouteToken message;
  if (!message.ParseFromString(token) || message.leg().empty()) return std::nullopt;
  Route route;
  for (const RouteToken::Leg& each : message.leg()) {
    std::optional<Leg> leg = LegFrom(network, each, mode);
    if (!leg) return std::nullopt;
    route.push_back(*std::move(leg));
  }
  return route;
}

Route RemainderOf(const Route& route, size_t legCount, double meters) {
  const auto first = route.end() - legCount;
  for (auto done = route.begin(); done != first; ++done) meters -= LegMeters(*done);
  Route remainder(first, route.end());
  Leg& leg = remainder.front();
  auto span = leg.begin();
  for (; span + 1 != leg.end() && meters >= span->meters(); ++span) meters -= span->meters();
  span->from = std::min(span->from + std::max(meters, 0.0), span->to);
  leg.erase(leg.begin(), span);
  return remainder;
}

}  // namespace local_service
