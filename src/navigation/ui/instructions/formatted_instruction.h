#pragma once

#include <string>
#include <vector>

#include "platform/graphics/attributed_string.h"

/// What the driver reads for one step.
struct TKVNFormattedInstruction {
  /// One for each line.
  std::vector<NSAttributedString> instructions = {};
  std::string accessibilityLabel = {};
  /// The first line names the road to stay on, the second the distance, the maneuver and the next road.
  bool usesLongDistanceFormat = false;

  NSAttributedString instructionsJoinedBySeparator(const std::string& separator) const;
  /// Single lines to choose from by the room there is, longest first.
  std::vector<NSAttributedString> attributedInstructionVariants() const;

  /// The mark of text that stands in for a road shield.
  static void addMissingIconAttributeToString(NSAttributedString& text);
  static bool stringHasMissingIconAttribute(const NSAttributedString& text);
};
