#include "navigation/ui/dialogs/terms_dialogs.h"

#include <gmock/gmock.h>

#include "kits/components/dialogs/alert_controller.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/api/services.h"
#include "navigation/ui/style/navigation_colors.h"
#include "platform/views/scenes/application.h"
#include "support/views/test_window.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::StartsWith;

using TermsDialogsTest = ViewTest;

/// Asks for the reminder through the library's own presenter and keeps the answers.
std::vector<bool> AskForTerms() {
  TKVNavigationServices::setTermsPresenter(std::make_shared<TKVNavigationTermsDialogPresenter>());
  auto answers = std::make_shared<std::vector<bool>>();
  TKVNavigationServices::showTermsAndConditionsDialogIfNeededWithOptions(
      {.shouldOnlyShowDriverAwarenessDialog = true}, [answers](bool accepted) { answers->push_back(accepted); });
  dispatch::RunFor(1);
  return *answers;
}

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

TEST_F(TermsDialogsTest, OnlyTheFirstOccurrenceOfALinkTextBecomesALink) {
  // A company whose name holds the link texts puts each of them in the body twice.
  const std::string company = "Privacy Policy and Terms of Service Ltd";
  const auto dialog = TKVCreateNavigationTermsDialog(
      std::nullopt, company, std::nullopt, [] {},
      {.termsURLTemplate = "https://acme.example/%@/terms", .privacyURLTemplate = "https://acme.example/%@/privacy"});
  const auto body = std::static_pointer_cast<UITextView>(dialog->accessoryView());
  ASSERT_THAT(body->text(), StartsWith(company));
  EXPECT_THAT(body->links(), ElementsAre(LinkLabel::Link{"https://acme.example/en/privacy", {0, 14}},
                                         LinkLabel::Link{"https://acme.example/en/terms", {19, 16}}));
}

TEST_F(TermsDialogsTest, TheButtonIsBlueOnlyWhenTheHostGivesNoLook) {
  const auto plain = TKVx_FLXAlertController::alertControllerWithTitle("Plain");
  const auto action = TKVx_FLXAlertAction::actionWithTitle("OK", nullptr);
  plain->addAction(action);
  const UIColor kitDefault = plain->buttonForAction(action)->titleColorForState(UIControlStateNormal);
  ASSERT_NE(kitDefault, TKVNavigationTermDialogButtonTitleColorDefault());

  const struct {
    std::optional<TKVNavigationTermsDialogUIParams> look;
    UIColor buttonColor;
  } cases[] = {{std::nullopt, TKVNavigationTermDialogButtonTitleColorDefault()},
               {TKVNavigationTermsDialogUIParams{.backgroundColor = UIColor::blackColor()}, kitDefault},
               {TKVNavigationTermsDialogUIParams{.acceptButtonTextColor = UIColor::redColor()}, UIColor::redColor()}};
  for (const auto& [look, buttonColor] : cases) {
    for (const auto& dialog : {TKVCreateDriverAwarenessDialog("Careful", look, nullptr),
                               TKVCreateNavigationTermsDialog(std::nullopt, "Acme", look, nullptr)}) {
      const auto button = dialog->buttonForAction(dialog->actions().front());
      EXPECT_EQ(button->titleColorForState(UIControlStateNormal), buttonColor);
    }
  }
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

TEST_F(TermsDialogsTest, OpensAWindowAboveTheOthersOnTheSceneInUse) {
  auto& application = UIApplication::shared();
  screen.scene()->setActivationState(UISceneActivationState::kForegroundInactive);
  const auto inUse = std::make_shared<UIWindowScene>(UIScreen::main());
  inUse->setActivationState(UISceneActivationState::kForegroundActive);
  application.connectScene(inUse);
  screen.window().setWindowLevel(7);
  screen.window().setTintColor(UIColor::redColor());
  application.setDelegateWindow(UIView::shared(&screen.window()));
  const auto beneath = MakeView<UIWindow>();  // Neither the delegate's window nor the top one.
  beneath->setTintColor(UIColor::greenColor());

  EXPECT_THAT(AskForTerms(), ElementsAre());
  const auto window = application.windows().back();
  EXPECT_EQ(window->windowScene(), inUse);
  EXPECT_EQ(window->windowLevel(), 8);
  EXPECT_EQ(window->tintColor(), UIColor::redColor());
  EXPECT_TRUE(window->isKeyWindow());
  const auto dialog =
      std::static_pointer_cast<TKVx_FLXAlertController>(window->rootViewController()->presentedViewController());
  ASSERT_TRUE(dialog);
  dialog->buttonForAction(dialog->actions().front())->accessibilityActivate();
  dispatch::RunFor(1);
  EXPECT_TRUE(window->isHidden());
  EXPECT_TRUE(screen.window().isKeyWindow());  // The host's own window is key again.

  // With no scene in the foreground and active, the first will do.
  // Without a window of the delegate's, the tint is the one every view starts with.
  inUse->setActivationState(UISceneActivationState::kBackground);
  application.setDelegateWindow(nullptr);
  const auto presenter = TKVNavigationServices::viewControllerForPresenting();
  EXPECT_EQ(presenter->view()->window()->windowScene(), screen.scene());
  EXPECT_EQ(presenter->view()->window()->tintColor(), MakeView<UIView>()->tintColor());
  TKVNavigationServices::removeViewControllerForPresenting();
  application.disconnectScene(inUse);
}

TEST_F(TermsDialogsTest, WithoutAWindowSceneTheTermsAreRefusedWithAMessage) {
  auto& application = UIApplication::shared();
  application.disconnectScene(screen.scene());
  const auto other = std::make_shared<UIScene>();
  other->setActivationState(UISceneActivationState::kForegroundActive);
  application.connectScene(other);
  std::vector<std::string> messages;
  const Observation observation = TKVObserveDiagnostics(
      TKVDiagnosticKind::kDeveloperMessage, [&](const std::string& message) { messages.push_back(message); });

  EXPECT_THAT(AskForTerms(), ElementsAre(false));
  EXPECT_THAT(
      messages,
      Contains("showTermsAndConditionsDialogIfNeededWithTitle:companyName:UIParams:callback: failed to present"));
  EXPECT_EQ(application.windows().size(), 1);
  application.disconnectScene(other);
}

TEST_F(TermsDialogsTest, ADeclarativeHostGetsTheDialogOnItsTopWindow) {
  auto& application = UIApplication::shared();
  const std::string kind = application.className();
  application.setClassName("SwiftUI.AppDelegateAdaptor");
  EXPECT_THAT(AskForTerms(), ElementsAre());
  EXPECT_TRUE(screen.rootController().presentedViewController());
  EXPECT_EQ(application.windows().size(), 1);
  application.setClassName(kind);
}

}  // namespace
