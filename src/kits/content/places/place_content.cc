#include "kits/content/places/place_content.h"

#include <algorithm>

#include <absl/strings/str_format.h>
#include <absl/strings/str_join.h>

#include "map_framework/messages/message_util.h"
#include "platform/foundation/archive.h"

using Category = TKVx_DRUXAspectCategory;
using GuideList = TKVx_DRUXRessoletList;
using Link = TKVx_DRUXAttributionLink;
using Quote = TKVx_DRUXSummaryQuote;
using User = TKVx_DRUXUser;

namespace {

constexpr char kAspectSeparator[] = " \u2027 ";

template <typename T>
std::optional<T> If(bool present, const T& value) {
  return present ? std::optional(value) : std::nullopt;
}

DRUXOptionalText UnlessEmpty(const std::string& text) { return If(!text.empty(), text); }
bool Same(const DRUXOptionalText& a, const DRUXOptionalText& b) { return a.value_or("") == b.value_or(""); }
size_t Hash(const DRUXOptionalText& text) { return text && !text->empty() ? std::hash<std::string>()(*text) : 0; }

}  // namespace

Link Link::linkWithText(DRUXOptionalText linkText, DRUXOptionalText linkURLString, DRUXOptionalText preLinkText,
                        DRUXOptionalText postLinkText) {
  return {std::move(linkText), std::move(linkURLString), std::move(preLinkText), std::move(postLinkText)};
}

Link Link::linkWithText(DRUXOptionalText linkText, DRUXOptionalText linkURLString) {
  return linkWithText(std::move(linkText), std::move(linkURLString), std::nullopt, std::nullopt);
}

Link Link::linkFromQELVLoggedLink(const TKVx_QELVLoggedLink& link) {
  return linkWithText(link.anchor_text(), link.url());
}

Link Link::linkFromQELVLinkSentence(const TKVx_QELVLinkSentence& sentence) {
  Link link = sentence.has_link() ? linkFromQELVLoggedLink(sentence.link()) : Link();
  link.preLinkText = If(sentence.has_pre_link_text(), sentence.pre_link_text());
  link.postLinkText = If(sentence.has_post_link_text(), sentence.post_link_text());
  return link;
}

std::string Link::combinePreLinkText(const DRUXOptionalText& preLinkText, const DRUXOptionalText& linkText,
                                     const DRUXOptionalText& postLinkText, const std::string& separator) {
  std::vector<std::string> parts;
  for (const DRUXOptionalText* part : {&preLinkText, &linkText, &postLinkText}) {
    if (*part) parts.push_back(**part);
  }
  return absl::StrJoin(parts, separator);
}

bool Link::operator==(const Link& other) const {
  return Same(linkText, other.linkText) && Same(linkURLString, other.linkURLString) &&
         Same(preLinkText, other.preLinkText) && Same(postLinkText, other.postLinkText);
}

size_t Link::hash() const { return Hash(linkURLString); }

void Link::fields(foundation::Archive& archive) {
  archive("linkText", linkText);
  archive("linkURLString", linkURLString);
  archive("preLinkText", preLinkText);
  archive("postLinkText", postLinkText);
}

User User::userFromQELVLoggedLink(const TKVx_QELVLoggedLink& link, DRUXOptionalText obfuscatedOxelID) {
  const bool linked = !link.url().empty() && !link.anchor_text().empty();
  return {linked ? std::nullopt : UnlessEmpty(link.anchor_text()), std::move(obfuscatedOxelID),
          UnlessEmpty(link.image()), If(linked, Link::linkFromQELVLoggedLink(link))};
}

std::optional<User> User::userFromPhotoAttribution(const TKVx_QELVPhotoAttribution& attribution) {
  if (attribution.has_link()) return userFromQELVLoggedLink(attribution.link(), std::nullopt);
  return If(attribution.has_text(), User{attribution.text()});
}

User User::userFromPRWGeoUserAttribution(const TKVx_PRWGeoUserAttribution& attribution,
                                         DRUXOptionalText obfuscatedOxelID) {
  return userWithName(If(attribution.has_display_name(), attribution.display_name()),
                      If(attribution.has_profile_url(), attribution.profile_url()),
                      If(attribution.has_profile_photo_url(), attribution.profile_photo_url()),
                      std::move(obfuscatedOxelID));
}

User User::userWithName(DRUXOptionalText name, DRUXOptionalText profileURLString, DRUXOptionalText imageURLString,
                        DRUXOptionalText obfuscatedOxelID) {
  return {std::nullopt, std::move(obfuscatedOxelID), std::move(imageURLString),
          Link::linkWithText(std::move(name), std::move(profileURLString))};
}

bool User::operator==(const User& other) const {
  return profileLink == other.profileLink && Same(obfuscatedOxelID, other.obfuscatedOxelID) &&
         Same(profileImageURLString, other.profileImageURLString) && Same(plainDisplayName, other.plainDisplayName);
}

size_t User::hash() const { return Hash(obfuscatedOxelID); }

void User::fields(foundation::Archive& archive) {
  archive("_displayName", plainDisplayName);
  archive("_profileLink", profileLink);
  archive("obfuscatedOxelID", obfuscatedOxelID);
  archive("profileImageURLString", profileImageURLString);
}

Category::TKVx_DRUXAspectCategory(const TKVx_QELVAspectCategory& message)
    : categoryType(message.category()), name(message.localized_category_name()) {
  for (const auto& aspect : message.aspect()) {
    if (aspect.has_user_friendly_text()) aspectInfoArray.push_back(aspect.user_friendly_text());
  }
}

size_t Category::hash() const { return 37 * (37 + static_cast<size_t>(categoryType)) + Hash(name); }

std::string Category::description() const {
  return absl::StrFormat("{<TKVx_DRUXAspectCategory: %p> {name:%s}, {type:%d} }", this, name, categoryType);
}

void Category::fields(foundation::Archive& archive) {
  archive("categoryType", categoryType);
  archive("name", name);
  archive("aspectInfoArray", aspectInfoArray);
}

Quote::TKVx_DRUXSummaryQuote(const QELVSHPLSummaryQuote& message)
    : totalSimilarStatements(message.total_similar_statements()),
      type(message.summary_type()),
      author(If(message.has_author() && message.has_obfuscated_oxel_id(),
                User::userFromQELVLoggedLink(message.author(), message.obfuscated_oxel_id()))),
      authorInfo(If(message.has_author_info(), message.author_info())),
      highlights(message.highlight().begin(), message.highlight().end()),
      text(If(message.has_text(), message.text())),
      longText(If(message.has_long_text(), message.long_text())) {}

bool Quote::operator==(const Quote& other) const {
  const bool sameAuthorInfo = authorInfo && other.authorInfo ? TKVMessagesAreEqual(*authorInfo, *other.authorInfo)
                                                             : !authorInfo && !other.authorInfo;
  return type == other.type && totalSimilarStatements == other.totalSimilarStatements && Same(text, other.text) &&
         author == other.author && sameAuthorInfo &&
         std::ranges::equal(highlights, other.highlights, TKVMessagesAreEqual);
}

size_t Quote::hash() const { return Hash(text); }

void Quote::fields(foundation::Archive& archive) {
  archive("totalSimilarStatements", totalSimilarStatements);
  archive("type", type);
  archive("author", author);
  archive("authorInfo", authorInfo);
  archive("highlights", highlights);
  archive("text", text);
  archive("longText", longText);
}

DRUXOptionalText TKVx_DRUXLocalAspectsContents::summaryTextFromSummaryQuote(
    const Quote& quote, const std::vector<Category>& aspectCategories) {
  std::string summary = quote.text.value_or("");
  if (summary.empty() && !aspectCategories.empty()) {
    for (const std::string& aspect : aspectCategories.front().aspectInfoArray)
      summary += (summary.empty() ? "" : kAspectSeparator) + aspect;
  }
  return UnlessEmpty(summary);
}

GuideList::TKVx_DRUXRessoletList(const TKVx_QELVLinkSentence& sentence) {
  if (!sentence.has_link()) return;
  title = Link::combinePreLinkText(If(sentence.has_pre_link_text(), sentence.pre_link_text()),
                                   sentence.link().anchor_text(),
                                   If(sentence.has_post_link_text(), sentence.post_link_text()), "");
  urlString = If(sentence.link().has_url(), sentence.link().url());
  ved = If(sentence.link().has_ved(), sentence.link().ved());
}

bool GuideList::operator==(const GuideList& other) const {
  return Same(title, other.title) && Same(ved, other.ved) && Same(urlString, other.urlString);
}

size_t GuideList::hash() const { return Hash(title); }

std::string GuideList::description() const {
  return absl::StrFormat("Ressolet list \"%s\" %s", title.value_or("(null)"), urlString.value_or("(null)"));
}

void GuideList::fields(foundation::Archive& archive) {
  archive("title", title);
  archive("urlString", urlString);
  archive("ved", ved);
}
