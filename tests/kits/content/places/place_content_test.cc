#include "kits/content/places/place_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/archive.h"

namespace {

TEST(PlaceContent, AQuoteAndItsAuthorSurviveArchiving) {
  QELVSHPLSummaryQuote message;
  message.set_text("Good soup");
  message.add_highlight()->set_length(4);
  message.mutable_author()->set_anchor_text("Ada");
  EXPECT_FALSE(TKVx_DRUXSummaryQuote(message).author) << "an author needs an identifier";
  message.set_obfuscated_oxel_id("17");
  const TKVx_DRUXSummaryQuote unlinked(message);
  message.mutable_author()->set_url("https://example.com/ada");
  const TKVx_DRUXSummaryQuote linked(message);
  EXPECT_NE(linked, unlinked);
  EXPECT_EQ(linked.author->profileLinkURLString(), "https://example.com/ada");

  for (const auto& quote : {unlinked, linked}) {
    const auto decoded = foundation::UnarchiveObject<TKVx_DRUXSummaryQuote>(foundation::ArchiveObject(quote));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, quote);
    EXPECT_EQ(decoded->author->displayName(), "Ada");
  }
  message.mutable_long_text()->add_paragraph("Very good soup");
  EXPECT_EQ(TKVx_DRUXSummaryQuote(message), linked);
}

TEST(PlaceContent, ASummaryFallsBackOnTheFirstCategory) {
  const auto summary = TKVx_DRUXLocalAspectsContents::summaryTextFromSummaryQuote;
  TKVx_QELVAspectCategory message;
  message.add_aspect();
  for (const char* text : {"A", "", "B"}) message.add_aspect()->set_user_friendly_text(text);
  EXPECT_EQ(summary({}, {TKVx_DRUXAspectCategory(message)}), "A \u2027  \u2027 B");
  EXPECT_EQ(summary({}, {{}, TKVx_DRUXAspectCategory(message)}), std::nullopt);
}

TEST(PlaceContent, AnEmptyTextIsJoinedButComparesLikeAMissingOne) {
  const TKVx_DRUXAttributionLink bare{"Guide"}, padded{"Guide", "", ""};
  EXPECT_EQ(bare.attributedString().string(), "Guide");
  EXPECT_EQ(padded.attributedString().string(), " Guide");
  EXPECT_EQ(bare, padded);
  EXPECT_EQ(bare.hash(), padded.hash());

  TKVx_QELVLinkSentence sentence;
  sentence.set_pre_link_text("In ");
  EXPECT_EQ(TKVx_DRUXRessoletList(sentence).title, std::nullopt);
  sentence.mutable_link()->set_anchor_text("Best soups");
  EXPECT_EQ(TKVx_DRUXRessoletList(sentence).title, "In Best soups");
}

TEST(PlaceContent, AUserIsMadeFromEachKindOfAttribution) {
  using User = TKVx_DRUXUser;
  TKVx_QELVPhotoAttribution linkedPhoto, textPhoto;
  linkedPhoto.set_text("ignored");
  linkedPhoto.mutable_link()->set_anchor_text("Ada");
  linkedPhoto.mutable_link()->set_url("https://example.com/ada");
  linkedPhoto.mutable_link()->set_image("https://example.com/ada.png");
  textPhoto.set_text("Bea");
  TKVx_PRWGeoUserAttribution geoUser, bareGeoUser;
  geoUser.set_display_name("Cy");
  geoUser.set_profile_url("https://example.com/cy");
  geoUser.set_profile_photo_url("https://example.com/cy.png");

  struct Case {
    const char* what;
    std::optional<User> user;
    DRUXOptionalText displayName, profileURL, imageURL, oxelID;
    bool linked;
  };
  const Case cases[] = {
      {"photo with a link", User::userFromPhotoAttribution(linkedPhoto), "Ada", "https://example.com/ada",
       "https://example.com/ada.png", std::nullopt, true},
      {"photo with only a text", User::userFromPhotoAttribution(textPhoto), "Bea", std::nullopt, std::nullopt,
       std::nullopt, false},
      {"geo user", User::userFromPRWGeoUserAttribution(geoUser, "9"), "Cy", "https://example.com/cy",
       "https://example.com/cy.png", "9", true},
      {"geo user without fields", User::userFromPRWGeoUserAttribution(bareGeoUser, std::nullopt), std::nullopt,
       std::nullopt, std::nullopt, std::nullopt, true},
      {"named user without name", User::userWithName(std::nullopt, "https://example.com/x", std::nullopt, "3"),
       std::nullopt, "https://example.com/x", std::nullopt, "3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.user);
    EXPECT_EQ(c.user->displayName(), c.displayName);
    EXPECT_EQ(c.user->profileLinkURLString(), c.profileURL);
    EXPECT_EQ(c.user->profileImageURLString, c.imageURL);
    EXPECT_EQ(c.user->obfuscatedOxelID, c.oxelID);
    EXPECT_EQ(c.user->profileLink.has_value(), c.linked);
    EXPECT_EQ(c.user->plainDisplayName, c.linked ? std::nullopt : c.displayName);
    const auto decoded = foundation::UnarchiveObject<User>(foundation::ArchiveObject(*c.user));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, *c.user);
    EXPECT_EQ(decoded->displayName(), c.displayName);
  }
  EXPECT_FALSE(User::userFromPhotoAttribution({})) << "neither link nor text";
  EXPECT_EQ(User::propertiesToSkipForSerialization(), (std::set<std::string>{"displayName", "profileLinkURLString"}));
}

TEST(PlaceContent, LinkTextsAreJoinedWithoutBuildingALink) {
  using Link = TKVx_DRUXAttributionLink;
  EXPECT_EQ(Link::combinePreLinkText("In", "the guide", "today", "_"), "In_the guide_today");
  EXPECT_EQ(Link::combinePreLinkText(std::nullopt, "guide", "", "_"), "guide_");
  EXPECT_EQ(Link::combinePreLinkText(std::nullopt, std::nullopt, std::nullopt, "_"), "");
  const Link link = Link::linkWithText("guide", "https://example.com");
  EXPECT_EQ(link, Link::linkWithText("guide", "https://example.com", std::nullopt, std::nullopt));
  EXPECT_EQ(link.preLinkText, std::nullopt);
  EXPECT_EQ(link.postLinkText, std::nullopt);
  EXPECT_EQ(Link::linkWithText("guide", "u", "See", "now").attributedString().string(), "See guide now");
  EXPECT_EQ(Link::propertiesToSkipForSerialization(), std::set<std::string>{"attributedString"});
}

TEST(PlaceContent, CategoriesCompareAndHashWithoutTheirAspects) {
  TKVx_QELVAspectCategory message;
  message.set_category(-2);
  message.set_localized_category_name("Atmosphere");
  const TKVx_DRUXAspectCategory bare(message);
  message.add_aspect()->set_user_friendly_text("Cosy");
  const TKVx_DRUXAspectCategory described(message);
  ASSERT_EQ(described.aspectInfoArray, std::vector<std::string>{"Cosy"});
  EXPECT_EQ(bare, described);
  EXPECT_EQ(bare.hash(), described.hash());
  EXPECT_EQ(bare.categoryType, -2);
  EXPECT_THAT(bare.description(),
              testing::MatchesRegex(R"(\{<TKVx_DRUXAspectCategory: 0x[0-9a-f]+> \{name:Atmosphere\}, \{type:-2\} \})"));
  message.set_category(3);
  EXPECT_NE(TKVx_DRUXAspectCategory(message), described);
}

TEST(PlaceContent, AGuideListWithoutLinkDescribesItsMissingTexts) {
  const TKVx_DRUXRessoletList empty{TKVx_QELVLinkSentence()};
  EXPECT_EQ(empty.description(), "Ressolet list \"(null)\" (null)");
  EXPECT_EQ(empty, TKVx_DRUXRessoletList());
}

}  // namespace
