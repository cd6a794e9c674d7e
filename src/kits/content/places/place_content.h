#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kits/content/places/place_content.pb.h"
#include "platform/graphics/attributed_string.h"

namespace foundation {
class Archive;
}

// Values read from the messages about a place. In comparisons and hashes, a missing text counts as an empty one.

/// A text that a message may leave out.
using DRUXOptionalText = std::optional<std::string>;

/// A link within a sentence.
struct TKVx_DRUXAttributionLink {
  DRUXOptionalText linkText = {};
  DRUXOptionalText linkURLString = {};
  DRUXOptionalText preLinkText = {};
  DRUXOptionalText postLinkText = {};

  static TKVx_DRUXAttributionLink linkWithText(DRUXOptionalText linkText, DRUXOptionalText linkURLString,
                                               DRUXOptionalText preLinkText, DRUXOptionalText postLinkText);
  /// With no text before or after the link.
  static TKVx_DRUXAttributionLink linkWithText(DRUXOptionalText linkText, DRUXOptionalText linkURLString);
  static TKVx_DRUXAttributionLink linkFromQELVLoggedLink(const TKVx_QELVLoggedLink& link);
  static TKVx_DRUXAttributionLink linkFromQELVLinkSentence(const TKVx_QELVLinkSentence& sentence);

  /// The texts that are there, even if empty, in reading order.
  static std::string combinePreLinkText(const DRUXOptionalText& preLinkText, const DRUXOptionalText& linkText,
                                        const DRUXOptionalText& postLinkText, const std::string& separator);
  /// Derived, so never archived.
  static std::set<std::string> propertiesToSkipForSerialization() { return {"attributedString"}; }
  NSAttributedString attributedString() const {
    return NSAttributedString(combinePreLinkText(preLinkText, linkText, postLinkText, " "));
  }

  bool operator==(const TKVx_DRUXAttributionLink& other) const;
  size_t hash() const;
  void fields(foundation::Archive& archive);
};

/// An author.
struct TKVx_DRUXUser {
  /// Used when there is no profile link.
  DRUXOptionalText plainDisplayName = {};
  DRUXOptionalText obfuscatedOxelID = {};
  DRUXOptionalText profileImageURLString = {};
  std::optional<TKVx_DRUXAttributionLink> profileLink = {};

  /// Has a profile link only when the link has both a text and a URL.
  static TKVx_DRUXUser userFromQELVLoggedLink(const TKVx_QELVLoggedLink& link, DRUXOptionalText obfuscatedOxelID);
  /// None without a link or a text.
  static std::optional<TKVx_DRUXUser> userFromPhotoAttribution(const TKVx_QELVPhotoAttribution& attribution);
  static TKVx_DRUXUser userFromPRWGeoUserAttribution(const TKVx_PRWGeoUserAttribution& attribution,
                                                     DRUXOptionalText obfuscatedOxelID);
  static TKVx_DRUXUser userWithName(DRUXOptionalText name, DRUXOptionalText profileURLString,
                                    DRUXOptionalText imageURLString, DRUXOptionalText obfuscatedOxelID);

  /// Derived, so never archived.
  static std::set<std::string> propertiesToSkipForSerialization() { return {"displayName", "profileLinkURLString"}; }

  DRUXOptionalText displayName() const { return profileLink ? profileLink->linkText : plainDisplayName; }
  DRUXOptionalText profileLinkURLString() const { return profileLink ? profileLink->linkURLString : std::nullopt; }

  bool operator==(const TKVx_DRUXUser& other) const;
  size_t hash() const;
  void fields(foundation::Archive& archive);
};

/// A named group of a place's qualities.
struct TKVx_DRUXAspectCategory {
  TKVx_DRUXAspectCategory() = default;
  explicit TKVx_DRUXAspectCategory(const TKVx_QELVAspectCategory& message);

  int64_t categoryType = 0;
  std::string name;
  /// Not compared.
  std::vector<std::string> aspectInfoArray;

  bool operator==(const TKVx_DRUXAspectCategory& other) const {
    return categoryType == other.categoryType && name == other.name;
  }
  size_t hash() const;
  std::string description() const;
  void fields(foundation::Archive& archive);
};

/// A remark that stands for many like it.
struct TKVx_DRUXSummaryQuote {
  TKVx_DRUXSummaryQuote() = default;
  explicit TKVx_DRUXSummaryQuote(const QELVSHPLSummaryQuote& message);

  int32_t totalSimilarStatements = 0;
  int32_t type = 0;
  /// Only for an author who has an identifier.
  std::optional<TKVx_DRUXUser> author;
  std::optional<TKVx_QELVAuthorInfo> authorInfo;
  std::vector<QELVSHPLSummaryQuote_Highlight> highlights;
  DRUXOptionalText text;
  /// Not compared.
  std::optional<QELVSHPLSummaryQuote_SummaryParagraphs> longText;

  bool operator==(const TKVx_DRUXSummaryQuote& other) const;
  size_t hash() const;
  void fields(foundation::Archive& archive);
};

/// Builds the one-line summary of what visitors say about a place.
struct TKVx_DRUXLocalAspectsContents {
  /// The quote or, failing that, the aspects of the first category; none when that is empty too.
  static DRUXOptionalText summaryTextFromSummaryQuote(const TKVx_DRUXSummaryQuote& quote,
                                                      const std::vector<TKVx_DRUXAspectCategory>& aspectCategories);
};

/// A list of a restaurant guide.
struct TKVx_DRUXRessoletList {
  TKVx_DRUXRessoletList() = default;
  /// Stays empty when the sentence has no link.
  explicit TKVx_DRUXRessoletList(const TKVx_QELVLinkSentence& sentence);

  DRUXOptionalText title;
  DRUXOptionalText urlString;
  DRUXOptionalText ved;

  bool operator==(const TKVx_DRUXRessoletList& other) const;
  size_t hash() const;
  /// A missing title or URL shows as "(null)".
  std::string description() const;
  void fields(foundation::Archive& archive);
};
