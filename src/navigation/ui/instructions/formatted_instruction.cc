#include "navigation/ui/instructions/formatted_instruction.h"

#include <algorithm>

namespace {

constexpr char kMissingIconAttribute[] = "NoIcon";

}  // namespace

NSAttributedString TKVNFormattedInstruction::instructionsJoinedBySeparator(const std::string& separator) const {
  NSAttributedString joined;
  for (const NSAttributedString& line : instructions) {
    if (&line != &instructions.front()) joined.append(separator);
    joined.append(line);
  }
  return joined;
}

std::vector<NSAttributedString> TKVNFormattedInstruction::attributedInstructionVariants() const {
  if (instructions.size() < 2) return instructions;
  if (usesLongDistanceFormat) return {instructions.front()};
  return {instructionsJoinedBySeparator(" "), instructions.front()};
}

void TKVNFormattedInstruction::addMissingIconAttributeToString(NSAttributedString& text) {
  text.addAttributes({.custom = {{kMissingIconAttribute, ""}}});
}

bool TKVNFormattedInstruction::stringHasMissingIconAttribute(const NSAttributedString& text) {
  return std::ranges::any_of(text.runs(),
                             [](const auto& run) { return run.attributes.custom.contains(kMissingIconAttribute); });
}
