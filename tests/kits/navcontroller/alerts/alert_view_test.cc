#include "kits/navcontroller/alerts/alert_view.h"

#include <fstream>

#include "kits/content/rows/text_content_view_object.h"
#include "kits/navcontroller/cards/card_cell.h"
#include "kits/navcontroller/modal/modal_window_controller.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;

class DisappearanceLog : public XUBAlertViewDelegate {
 public:
  std::vector<std::string> calls;
  void alertViewDidDisappear(TKVx_XUBAlertView&) override { calls.emplace_back("did disappear"); }
  void alertViewDidDisappear(TKVx_XUBAlertView&, bool cancel) override {
    calls.push_back(cancel ? "cancelled" : "not cancelled");
  }
};

class AlertViewTest : public ViewTest {
 protected:
  TKVx_XUBModalWindowController& stack = TKVx_XUBModalWindowController::sharedController();
  std::shared_ptr<DisappearanceLog> log = std::make_shared<DisappearanceLog>();

  void TearDown() override {
    for (const auto& modal : stack.modalViewStack()) modal->dismiss();
    RunFor(1);
  }

  std::shared_ptr<TKVx_XUBAlertView> makeAlert(CGFloat contentHeight = 100) {
    auto alert = TKVx_XUBAlertView::confirmationDialogWithAction([this] { ++confirmed; }, "Leave");
    alert->setTitle("Stop navigation?");
    alert->setSubtitle("Guidance ends and the route is cleared.");
    auto content = MakeView<UIView>(CGRect{0, 0, 240, contentHeight});
    content->setBackgroundColor(UIColor(0.9, 0.95, 1, 1));
    alert->setCustomContentView(content);
    alert->setDelegate(log);
    return alert;
  }
  CGRect shownFrame(const TKVx_XUBAlertView& alert) const { return alert.dialogView()->frame(); }
  UIButton& button(const TKVx_XUBAlertView& alert, std::string_view identifier) const {
    for (const auto& action : alert.dialogView()->actions()) {
      if (action.button->accessibilityIdentifier() == identifier) return *action.button;
    }
    throw std::logic_error("no button " + std::string(identifier));
  }
  void savePicture(const std::string& name) {
    CGContext context(UIScreen::main().bounds().size, 2);
    screen.window().render(context);
    stack.window()->render(context);
    std::ofstream(std::filesystem::path(testing::TempDir()) / name, std::ios::binary)
        << context.makeCGImage()->encodePNG();
  }

  int confirmed = 0;
};

TEST_F(AlertViewTest, SpringsInCentredAndKeepsItsMarginsAgainstTheSafeArea) {
  const auto alert = makeAlert();
  alert->show();
  // It starts larger and transparent, and settles.
  RunFor(0.05);
  EXPECT_GT(alert->dialogView()->layer().presentation().transform.a, 1.05);
  RunFor(1);
  savePicture("alert_view.png");
  const CGRect frame = shownFrame(*alert);
  EXPECT_NEAR(frame.midY(), 422, 0.5);
  EXPECT_NEAR(frame.midX(), 195, 0.5);
  EXPECT_FLOAT_EQ(alert->dialogView()->layer().presentation().opacity, 1);

  struct Case {
    UIEdgeInsets safeArea;
    CGFloat top, bottom;
  };
  for (const Case& c : {Case{{}, 20, 20}, Case{{10, 0, 5, 0}, 20, 20}, Case{{47, 0, 34, 0}, 47, 34}}) {
    UIScreen::main().setGeometry({.safeAreaInsets = c.safeArea});
    const auto tall = makeAlert(2000);
    tall->show();
    RunFor(1);
    EXPECT_EQ(shownFrame(*tall).minY(), c.top);
    EXPECT_EQ(844 - shownFrame(*tall).maxY(), c.bottom);
    tall->dismiss();
    RunFor(1);
  }
}

TEST_F(AlertViewTest, FollowsTheKeyboardWhenItTakesTextAndStartsAboveAKeyboardItKeeps) {
  const auto alert = makeAlert();
  alert->setAllowsTextInput(true);
  alert->show();
  RunFor(1);
  const CGFloat height = shownFrame(*alert).height();
  UIScreen::main().setKeyboardHeight(300);
  RunFor(1);
  EXPECT_TRUE(alert->isKeyboardPresent());
  EXPECT_NEAR(shownFrame(*alert).midY(), 20 + (844 - 40 - 300) / 2.0, 0.5);
  EXPECT_EQ(shownFrame(*alert).height(), height);
  UIScreen::main().setKeyboardHeight(0);
  RunFor(1);
  EXPECT_NEAR(shownFrame(*alert).midY(), 422, 0.5);
  alert->dismiss();
  RunFor(1);

  UIScreen::main().setKeyboardHeight(300);
  const auto keeping = makeAlert();
  keeping->setShouldPreserveKeyboard(true);
  keeping->show();
  EXPECT_FALSE(keeping->isFirstResponder());
  EXPECT_NEAR(shownFrame(*keeping).midY(), 20 + (844 - 40 - 300) / 2.0, 0.5);
}

TEST_F(AlertViewTest, EnterRunsItsActionAndEscapeCancels) {
  const auto alert = makeAlert();
  int entered = 0;
  alert->enterKeyAction = [&](TKVx_XUBAlertView& pressed) {
    EXPECT_EQ(&pressed, alert.get());
    ++entered;
  };
  alert->show();
  RunFor(1);
  ASSERT_TRUE(alert->isFirstResponder());
  EXPECT_TRUE(alert->performKeyCommand(UIKeyInputReturn));
  EXPECT_EQ(entered, 1);
  alert->enterKeyAction = nullptr;
  EXPECT_TRUE(alert->keyCommands().empty());

  EXPECT_TRUE(alert->accessibilityPerformEscape());
  // The delegate hears before the fade.
  EXPECT_THAT(log->calls, testing::ElementsAre("did disappear", "cancelled"));
  RunFor(1);
  EXPECT_TRUE(stack.modalViewStack().empty());
  EXPECT_EQ(alert->superview(), nullptr);
  EXPECT_EQ(alert->dialogView(), nullptr);
}

TEST_F(AlertViewTest, ActionsRunBeforeTheAlertLeavesAndOnlyTheCancelOneCancels) {
  for (const bool cancel : {false, true}) {
    log->calls.clear();
    const auto alert = makeAlert();
    alert->show();
    RunFor(1);
    alert->setChecked(true);
    button(*alert, cancel ? TKVx_kXUBDialogViewCancelButtonAutomationIdentifier : "").accessibilityActivate();
    EXPECT_EQ(log->calls.back(), cancel ? "cancelled" : "not cancelled");
    RunFor(1);
  }
  EXPECT_EQ(confirmed, 1);
}

TEST_F(AlertViewTest, TheCappedAddTakesThreeActionsAndCustomContentCanBeCleared) {
  const auto alert = TKVx_XUBAlertView::dialog();
  for (const char* title : {"One", "Two", "Three", "Four"}) {
    alert->addTitle(title, UIImage(), XUBDialogActionStyle::kDefault, "", {}, true, [] {});
  }
  EXPECT_EQ(alert->actionsCount(), 3u);
  EXPECT_EQ(alert->dialogView()->actions().size(), 3u);

  auto content = MakeView<UIView>();
  alert->setCustomContentView(content);
  EXPECT_EQ(content->superview(), alert->dialogView()->extraContentView().get());
  alert->setCustomContentView(nullptr);
  EXPECT_TRUE(alert->dialogView()->extraContentView()->subviews().empty());
  EXPECT_EQ(content->superview(), nullptr);
}

TEST_F(AlertViewTest, AnAlertCoveredByAnotherModalViewComesBackWhole) {
  const auto alert = makeAlert();
  alert->show();
  RunFor(1);
  const auto upper = TKVx_XUBAlertView::infoDialog();
  upper->show();
  RunFor(1);
  ASSERT_NE(alert->dialogView(), nullptr);
  upper->dismiss();
  RunFor(1);
  ASSERT_NE(alert->dialogView(), nullptr);
  EXPECT_EQ(alert->superview(), stack.modalViewController()->view().get());
  EXPECT_FLOAT_EQ(alert->dialogView()->layer().presentation().opacity, 1);
}

TEST_F(AlertViewTest, RetryAndInfoDialogsCarryTheirTexts) {
  const auto retry = TKVx_XUBAlertView::dialogWithRetryAction([] {}, [] {});
  ASSERT_EQ(retry->dialogView()->actions().size(), 2u);
  // Dialog buttons show their titles in capitals.
  EXPECT_EQ(button(*retry, TKVx_kXUBDialogViewTryAgainButtonAutomationIdentifier).titleForState(UIControlStateNormal),
            "TRY AGAIN");
  EXPECT_EQ(button(*retry, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier).titleForState(UIControlStateNormal),
            "CANCEL");
  EXPECT_EQ(TKVx_XUBAlertView::infoDialog(false)->dialogView()->actions().size(), 0u);
  EXPECT_EQ(TKVx_XUBAlertView::infoDialog()->dialogView()->actions().front().button->accessibilityIdentifier(),
            TKVx_kXUBDialogViewAcknowledgeButtonAutomationIdentifier);
}

TEST_F(AlertViewTest, ConfirmationDialogsCarryTheirActionAndTheCancelAskedFor) {
  using Alert = TKVx_XUBAlertView;
  const std::string cancelId = TKVx_kXUBDialogViewCancelButtonAutomationIdentifier;
  int cancelled = 0;
  const auto target = std::make_shared<int>();
  struct Case {
    std::shared_ptr<Alert> alert;
    // Title, identifier and style of each action.
    std::vector<std::tuple<std::string, std::string, XUBDialogActionStyle>> actions;
  };
  using enum XUBDialogActionStyle;
  const std::vector<Case> cases = {
      {Alert::confirmationDialogWithAction([] {}, "Leave"), {{"LEAVE", "", kDefault}, {"CANCEL", cancelId, kCancel}}},
      {Alert::confirmationDialogWithAction([] {}, "Leave", "leave", false), {{"LEAVE", "leave", kDefault}}},
      {Alert::confirmationDialogWithSelector(target, {}, "Leave", "leave"),
       {{"LEAVE", "leave", kDefault}, {"CANCEL", cancelId, kCancel}}},
      {Alert::confirmationDialogWithCancelTitle([] {}, "Leave", "Stay"),
       {{"LEAVE", "", kDefault}, {"STAY", cancelId, kCancel}}},
      {Alert::confirmationDialogWithAction([] {}, "Leave", nullptr, "Stay"),
       {{"LEAVE", "", kDefault}, {"STAY", cancelId, kCancel}}},
      {Alert::confirmationDialogWithAction([] {}, "Leave", [&] { ++cancelled; }, "Stay"),
       {{"LEAVE", "", kDefault}, {"STAY", cancelId, kCancel}}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::tuple<std::string, std::string, XUBDialogActionStyle>> actions;
    for (const auto& action : cases[i].alert->dialogView()->actions()) {
      actions.emplace_back(action.button->titleForState(UIControlStateNormal), action.button->accessibilityIdentifier(),
                           action.style);
    }
    EXPECT_EQ(actions, cases[i].actions) << i;
  }

  // The cancel action of its own runs, and the alert leaves as cancelled.
  const auto& alert = cases.back().alert;
  alert->setDelegate(log);
  EXPECT_EQ(alert->delegate(), log);
  alert->show();
  RunFor(1);
  button(*alert, cancelId).accessibilityActivate();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(log->calls.back(), "cancelled");
}

TEST_F(AlertViewTest, ATableInTheAlertTakesItsRowHeightsFromTheKitsCells) {
  const auto alert = makeAlert();
  const auto row = std::make_shared<TKVx_DRUXTextContentViewObject>(DRUXText("Avoid tolls"), DRUXText("On this trip"));
  const auto model =
      std::make_shared<TKVx_XUBTableViewModel>(std::vector<TKVx_XUBTableViewModel::Section>{{"", {row, row}}});
  const auto table = alert->tableViewWithModel(model);
  EXPECT_FALSE(table->isScrollEnabled());
  EXPECT_EQ(table->tableDelegate(), alert);
  ASSERT_EQ(table->model(), model.get());
  const CGFloat height = alert->tableViewHeightForRow(*table, {0, 1});
  EXPECT_GT(height, 0);
  EXPECT_EQ(height, TKVx_XUBCardTableViewCell::heightForObject(*row, {0, 1}, *table));

  // Rows of any other data source have no height.
  const auto other = TKVx_XUBAlertView::tableViewWithModel(nullptr, nullptr, alert);
  EXPECT_EQ(alert->tableViewHeightForRow(*other, {0, 0}), 0);
}

}  // namespace

TEST_F(AlertViewTest, WithVoiceOverRunningTheAlertLeavesWithoutFading) {
  for (const bool voiceOver : {false, true}) {
    const auto alert = makeAlert();
    alert->show();
    RunFor(1);
    UIAccessibility::shared().setVoiceOverRunning(voiceOver);
    alert->dismiss();
    EXPECT_EQ(alert->alpha(), voiceOver ? 1 : 0) << "VoiceOver " << voiceOver;
    RunFor(1);
    UIAccessibility::shared().setVoiceOverRunning(false);
    EXPECT_EQ(alert->superview(), nullptr) << "VoiceOver " << voiceOver;
    EXPECT_EQ(alert->dialogView(), nullptr) << "VoiceOver " << voiceOver;
  }
}
