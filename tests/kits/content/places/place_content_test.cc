#include "kits/content/places/place_content.h"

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

}  // namespace
