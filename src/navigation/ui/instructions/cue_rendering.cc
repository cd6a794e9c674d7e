#include <cmath>

#include "kits/style/icons/icon_dictionary.h"
#include "kits/style/images/asset_images.h"
#include "kits/style/images/image_operations.h"
#include "kits/style/resources/assets.h"
#include "map_framework/appearance/text.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/ui/instructions/instruction_formatter.h"
#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"

namespace {

constexpr CGFloat kBadgeCapInset = 4;
constexpr CGFloat kBadgeFillInset = 1;
constexpr CGFloat kBadgeArrowGap = 2;

UIImage BadgeAsset(uint32_t id) { return TKVx_XEJCImageWithID(TKVDResources::shared(), id); }

UIImage BadgeArrow(TKVDSide side) {
  if (side == TKVDSide::kLeft) return BadgeAsset(asset_ids::kExitTurnLeft);
  return side == TKVDSide::kRight ? BadgeAsset(asset_ids::kExitTurnRight) : UIImage();
}

/// A picture sets itself apart from its neighbours; two names need a delimiter.
std::string DelimiterBetween(const TKVDStepCue& previous, const TKVDStepCue& next,
                             const NSAttributedString& textSoFar) {
  const bool nextToPicture = previous.isExitNumber || next.isExitNumber || !next.iconURL.empty() ||
                             textSoFar.string().ends_with(NSAttributedString::kAttachmentCharacter);
  return nextToPicture ? " " : TKVDLocalizedString(directions_strings::kRoutingCueNameDelimiter);
}

}  // namespace

NSAttributedString TKVNInstructionFormatter::attributedStringForCue(const TKVDStepCue& cue,
                                                                    const CueStyle& style) const {
  if (!cue.iconURL.empty()) return roadShieldText(cue, style);
  if (!cue.isExitNumber) return styled(cue.name, style.font);
  const UIImage badge = exitBadgeImage(cue.name, style.turnSide);
  return AttributedStringForImageWithSize(badge, badge.size());
}

NSAttributedString TKVNInstructionFormatter::roadShieldText(const TKVDStepCue& cue, const CueStyle& style) const {
  const UIImage shield = roadShieldImage(cue.iconURL, style);
  NSAttributedString text = shield ? AttributedStringForImageWithSize(shield, shield.size()) : NSAttributedString();
  if (!shield && !cue.name.empty()) {
    text.append(styled(" " + cue.name, style.font));
  } else if (!cue.iconText.empty()) {
    text.append(styled(" " + TKVx_DRUXUppercaseString(cue.iconText), style.font.withUpperCaseSmallCaps()));
  }
  if (!shield) TKVNFormattedInstruction::addMissingIconAttributeToString(text);
  return text;
}

UIImage TKVNInstructionFormatter::roadShieldImage(const std::string& iconURL, const CueStyle& style) const {
  if (!style.iconDictionary) return {};
  const auto resource = style.iconDictionary->iconResourceForIconID(iconURL, TKVx_kIconTypeTransitRegular);
  const UIImage icon = resource ? resource->image() : UIImage();
  if (icon.size().isEmpty()) return {};
  const CGFloat height = style.roadShieldHeight;
  const UIImage shield =
      TKVx_XEJCScaleImageToSize(icon, /*keepDynamic=*/false, {icon.size().width * height / icon.size().height, height});
  const bool outlined = shield && roadShieldOutlineColor && roadShieldOutlineWidth > 0;
  return outlined ? TKVx_XEJCImageWithOutline(shield, roadShieldOutlineColor, roadShieldOutlineWidth) : shield;
}

UIImage TKVNInstructionFormatter::exitBadgeImage(const std::string& number, TKVDSide turnSide) const {
  const CGFloat padding = exitNumberHeight / 4;
  const auto centered = [&](CGSize size) {
    return CGRect({padding, std::floor((exitNumberHeight - size.height) / 2)}, size);
  };
  const TextLayout text(styled(number, smallInstructionFont), {.size = {0, exitNumberHeight}});
  const UIImage arrow = BadgeArrow(turnSide);
  const CGFloat arrowRoom = arrow ? arrow.size().width + kBadgeArrowGap : 0;

  CGRect textBox = centered(text.size()).integral();
  CGRect arrowBox = centered(arrow.size());
  if (turnSide == TKVDSide::kLeft) {
    textBox.origin.x += arrowRoom;
  } else {
    arrowBox.origin.x = textBox.maxX() + kBadgeArrowGap;
  }

  const CGRect badge(0, 0, 2 * padding + textBox.width() + arrowRoom, exitNumberHeight);
  const UIImage body =
      BadgeAsset(asset_ids::kExitTurnBackground).resizableImageWithCapInsets(UIEdgeInsets::all(kBadgeCapInset));
  return RenderImage(badge.size, screenScale == 0 ? body.scale() : screenScale, [&](CGContext& context) {
    context.setFillColor(exitCueBackgroundColor);
    context.fillRect(badge.insetBy(kBadgeFillInset, kBadgeFillInset));
    context.drawImage(body, badge);
    text.draw(context, textBox.origin);
    context.drawImage(arrow, arrowBox);
  });
}

TKVNInstructionFormatter::Cues TKVNInstructionFormatter::stepCuesByRemovingDuplicates(const Cues& cues,
                                                                                      ShownNames& shown) {
  std::set<std::string> shieldsWithText;
  for (const auto& cue : cues) {
    if (!cue->iconText.empty()) shieldsWithText.insert(cue->iconURL);
  }
  Cues kept;
  for (const auto& cue : cues) {
    if (!cue->iconURL.empty()) {
      if (cue->iconText.empty() && shieldsWithText.contains(cue->iconURL)) continue;
      if (!shown.insert(cue->iconURL + cue->iconText).second) continue;
    }
    if (!cue->name.empty() && shown.insert(cue->name).second) kept.push_back(cue);
  }
  return kept;
}

std::optional<NSAttributedString> TKVNInstructionFormatter::attributedStringForCueArray(const Cues& allCues,
                                                                                        ShownNames& shown,
                                                                                        TKVNInstructionFormat format,
                                                                                        size_t lineLimit,
                                                                                        const CueStyle& style) const {
  const Cues cues = stepCuesByRemovingDuplicates(allCues, shown);
  if (cues.empty()) return std::nullopt;

  std::vector<NSAttributedString> lines = {attributedStringForCue(*cues.front(), style)};
  ApplyFormatToString(format, lines.front(), smallInstructionFont, instructionTextColor);
  for (size_t i = 1; i < cues.size(); ++i) {
    if (cues.size() > lineLimit) {
      lines.back().append(styled(DelimiterBetween(*cues[i - 1], *cues[i], lines.back()), style.font));
    } else {
      lines.emplace_back();
    }
    lines.back().append(attributedStringForCue(*cues[i], style));
  }

  NSAttributedString text;
  for (NSAttributedString& line : lines) {
    AlignImageVerticalOffsetsInString(line);
    TrimLeadingWhitespaceInString(line);
    if (!text.empty()) text.append(overriddenNewLineString.value_or("\n"));
    text.append(line);
  }
  return text;
}
