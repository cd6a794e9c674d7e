#include "navigation/ui/dialogs/terms_dialogs.h"

#include <gmock/gmock.h>

#include "kits/components/dialogs/alert_controller.h"
#include "navigation/api/services.h"
#include "support/views/test_window.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::StartsWith;

using TermsDialogsTest = ViewTest;

TEST_F(TermsDialogsTest, LinksToTheLegalPagesAndClosesOnlyByItsButton) {
  int accepted = 0;
  std::vector<std::string> opened;
  const auto dialog = TKVCreateNavigationTermsDialog(std::nullopt, "Acme Couriers", std::nullopt, [&] { ++accepted; },
                                                     {.termsURLTemplate = "https://acme.example/%@/terms",
                                                      .openURL = [&](const auto& url) { opened.push_back(url); }});
  screen.rootController().presentViewController(dialog, false);
  dispatch::RunFor(1);
  EXPECT_THAT(VisibleTexts(*dialog->view()), Contains("Before you set off"));

  const auto body = std::static_pointer_cast<UITextView>(dialog->accessoryView());
  EXPECT_THAT(body->text(), StartsWith("Acme Couriers uses"));
  ASSERT_EQ(body->links().size(), 2);
  const CGRect link = body->boundingRectForRange({body->links()[0].range.location, 1});
  screen.tap(body->convertPointToView(link.center(), nullptr));
  EXPECT_THAT(opened, ElementsAre("https://acme.example/en/terms"));

  screen.tap({5, 5});
  dispatch::RunFor(1);
  EXPECT_EQ(screen.rootController().presentedViewController(), dialog);
  screen.tap(*dialog->buttonForAction(dialog->actions().front()));
  dispatch::RunFor(1);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(screen.rootController().presentedViewController(), nullptr);
}

TEST_F(TermsDialogsTest, ThePresenterShowsTheReminderInTheHostsLookAndStoresTheAnswer) {
  TKVNavigationServices::setTermsPresenter(std::make_shared<TKVNavigationTermsDialogPresenter>());
  const TKVNavigationTermsDialogUIParams look = {.backgroundColor = UIColor::blackColor(),
                                                 .mainTextColor = UIColor::whiteColor()};
  std::vector<bool> answers;
  TKVNavigationServices::showTermsAndConditionsDialogIfNeededWithOptions(
      {.uiParams = look, .shouldOnlyShowDriverAwarenessDialog = true},
      [&](bool accepted) { answers.push_back(accepted); });
  dispatch::RunFor(1);
  {
    const auto window = UIScreen::main().windows().back();
    const auto dialog =
        std::static_pointer_cast<TKVx_FLXAlertController>(window->rootViewController()->presentedViewController());
    ASSERT_TRUE(dialog);
    const auto body = std::static_pointer_cast<UITextView>(dialog->accessoryView());
    EXPECT_TRUE(body->links().empty());
    EXPECT_EQ(body->backgroundColor(), look.backgroundColor);
    EXPECT_EQ(body->textColor(), look.mainTextColor);
    dialog->buttonForAction(dialog->actions().front())->accessibilityActivate();
  }
  dispatch::RunFor(1);
  EXPECT_THAT(answers, ElementsAre(true));
  EXPECT_TRUE(TKVNavigationServices::areTermsAndConditionsAccepted());
}

}  // namespace
