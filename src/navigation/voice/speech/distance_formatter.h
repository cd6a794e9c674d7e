#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/travel/distance_unit.h"
#include "navigation/voice/speech/speech_message.h"

/// How to say distances below `maxMeters`: with a fixed number (`distanceText`), by the wording alone (neither
/// `distanceText` nor `unitSize`), or as a count of whole units of `unitSize` metres.
struct TKVx_SpeechDistanceFormatRule {
  int32_t maxMeters = 0;
  /// Of the directions texts.
  uint32_t stringID = 0;
  std::optional<std::string> distanceText = std::nullopt;
  float unitSize = 0;

  bool isValidForMeters(int32_t meters) const { return meters < maxMeters; }
  /// The wording's arguments are the number (or the count) and then the road, which is left out when there is none.
  std::string formatMeters(int32_t meters, const std::optional<std::string>& roadName) const;
};

/// Puts distances into words, rounded to what is easy to take in by ear. Empty for an unknown unit.
class TKVx_SpeechMessageDistanceFormatter {
 public:
  using Rules = std::vector<TKVx_SpeechDistanceFormatRule>;

  /// "In 300 meters", alone as a message of its own; its clip is the distance.
  static TKVx_SpeechMessage::Ptr distancePrefixSpeechMessageForEvent(
      const TKVDGuidanceEvent::Ptr& event, int32_t meters, XEJDistanceUnit units,
      const TKVx_SpeechMessage::Configuration& configuration);
  /// "Continue for 300 meters", or on the road of the event's step "Continue on High Street for 300 meters".
  static TKVx_SpeechMessage::Ptr continueForSpeechMessageForEvent(
      const TKVDGuidanceEvent::Ptr& event, int32_t meters, XEJDistanceUnit units,
      const TKVx_SpeechMessage::Configuration& configuration);
  /// "In 300 meters".
  static std::string inXDistanceStringForMeters(int32_t meters, XEJDistanceUnit units);
  /// By the first rule valid for the distance; empty when none is, or there are no rules.
  static std::string formattedStringForMeters(int32_t meters, const std::optional<std::string>& roadName,
                                              const Rules* formatRules);

  // Each list is made once, and null for a unit that is neither metric nor imperial once resolved.
  static const Rules* prefixSpeechFormatRulesForDistanceUnits(XEJDistanceUnit units);
  static const Rules* continueSpeechFormatRulesForDistanceUnits(XEJDistanceUnit units);
  static const Rules* continueOnSpeechFormatRulesForDistanceUnits(XEJDistanceUnit units);

  /// From the wordings for metres, whole kilometres and one and a half kilometres.
  static Rules metricRules(const std::array<uint32_t, 3>& stringIDs);
  /// From the wordings for feet, a quarter, a half and three quarters of a mile, whole miles and one and a half.
  static Rules imperialRulesArray(const std::array<uint32_t, 6>& stringIDs);
};
