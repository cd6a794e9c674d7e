#include "navigation/ui/dialogs/terms_dialogs.h"

#include "kits/components/dialogs/alert_controller.h"
#include "kits/components/dialogs/dialog_presentation_controller.h"
#include "kits/style/locale/vorbel_locale.h"
#include "kits/style/rtl/layout_direction.h"
#include "map_framework/appearance/text.h"
#include "map_framework/components/theming/typography.h"
#include "navigation/api/services.h"
#include "navigation/api/values/resources.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/ui/style/navigation_colors.h"
#include "platform/foundation/format.h"

namespace {

using UIParams = TKVNavigationTermsDialogUIParams;

void AddLink(NSAttributedString& body, const std::string& text, const std::string& urlTemplate) {
  const size_t start = body.string().find(text);
  if (start == std::string::npos) return;
  const std::string language =
      TKVx_OBRLocale::legalDocsLanguageForPreferences(foundation::Locale::preferredLanguages());
  body.addAttributes({.link = foundation::Format(urlTemplate, language)}, {start, text.size()});
}

std::shared_ptr<UITextView> MakeBodyView(const NSAttributedString& body) {
  const auto view = MakeView<UITextView>();
  view->setAttributedText(body);
  view->setFont(TKVx_FLXTypography::subheadFont());
  view->setTextColor(TKVx_XEJStyleCore::black54Color());
  view->setLinkTextAttributes({.foregroundColor = TKVNavigationBlueColor()});
  view->setLineFragmentPadding(0);
  view->setBackgroundColor(TKVNavigationWhiteColor());
  view->setTextAlignment(TKVx_XEJNaturalTextAlignment());
  return view;
}

void ApplyLook(const UIParams& look, TKVx_FLXAlertController& alert, UITextView& body, TKVx_FLXButton& button) {
  if (look.backgroundColor) {
    alert.setBackgroundColor(look.backgroundColor);
    body.setBackgroundColor(look.backgroundColor);
  }
  if (look.titleFont) alert.setTitleFont(look.titleFont);
  if (look.titleColor) alert.setTitleColor(look.titleColor);
  if (look.mainTextFont) body.setFont(look.mainTextFont);
  if (look.mainTextColor) body.setTextColor(look.mainTextColor);
  if (look.buttonsFont) button.setTitleFont(look.buttonsFont, UIControlStateNormal);
  if (look.acceptButtonTextColor) button.setTitleColor(look.acceptButtonTextColor, UIControlStateNormal);
}

std::shared_ptr<TKVx_FLXAlertController> MakeDialog(const std::optional<std::string>& title,
                                                    const std::shared_ptr<UITextView>& body,
                                                    const std::optional<UIParams>& look,
                                                    std::function<void()> handler) {
  const auto alert = TKVx_FLXAlertController::alertControllerWithTitle(
      title.value_or(TKVDLocalizedString(directions_strings::kNavigationDisclaimerTitle)));
  alert->setTitleAlignment(TKVx_XEJNaturalTextAlignment());
  TKVx_flx_dialogPresentationController(*alert)->setDismissOnBackgroundTap(false);
  alert->setActionsHorizontalAlignment(FLXContentHorizontalAlignment::kTrailing);
  alert->setAccessoryView(body);

  const auto action =
      TKVx_FLXAlertAction::actionWithTitle(TKVNavigationLocalizedString(navigation_strings::kDialogAcknowledgeAction),
                                           [handler = std::move(handler)](TKVx_FLXAlertAction&) {
                                             if (handler) handler();
                                           });
  action->setAccessibilityIdentifier(TKVNavigationAccessibilityString(navigation_strings::kAccDialogAcceptBtn));
  alert->addAction(action);
  ApplyLook(look.value_or(UIParams{.acceptButtonTextColor = TKVNavigationTermDialogButtonTitleColorDefault()}), *alert,
            *body, *alert->buttonForAction(action));
  return alert;
}

}  // namespace

std::shared_ptr<TKVx_FLXAlertController> TKVCreateNavigationTermsDialog(const std::optional<std::string>& title,
                                                                        const std::string& companyName,
                                                                        const std::optional<UIParams>& uiParams,
                                                                        std::function<void()> handler,
                                                                        const TKVNavigationLegalPages& pages) {
  using namespace navigation_strings;
  const std::string terms = TKVNavigationLocalizedString(kUpdatedDisclaimerDescriptionTermsLinkLabel);
  const std::string privacy = TKVNavigationLocalizedString(kUpdatedDisclaimerDescriptionPrivacyPolicyLinkLabel);
  NSAttributedString text(foundation::Format(TKVNavigationLocalizedString(kUpdatedDisclaimerDescriptionLabel),
                                             companyName, terms, privacy));
  AddLink(text, terms, pages.termsURLTemplate);
  AddLink(text, privacy, pages.privacyURLTemplate);

  const auto body = MakeBodyView(text);
  if (pages.openURL)
    body->observe(body->didSelectLink, [open = pages.openURL](const UITextView::Link& link) { open(link.url); });
  return MakeDialog(title, body, uiParams, std::move(handler));
}

std::shared_ptr<TKVx_FLXAlertController> TKVCreateDriverAwarenessDialog(const std::optional<std::string>& title,
                                                                        const std::optional<UIParams>& uiParams,
                                                                        std::function<void()> handler) {
  const NSAttributedString text(
      TKVNavigationLocalizedString(navigation_strings::kDriverAwarenessDisclaimerDescriptionLabel));
  return MakeDialog(title, MakeBodyView(text), uiParams, std::move(handler));
}

bool TKVNavigationTermsDialogPresenter::presentTermsDialog(const TKVNavigationTermsAndConditionsOptions& options,
                                                           std::function<void(bool accepted)> answer) {
  const auto presenter = TKVNavigationServices::viewControllerForPresenting();
  if (!presenter) return false;
  const auto accept = std::bind_front(std::move(answer), true);
  presenter->presentViewController(
      options.shouldOnlyShowDriverAwarenessDialog
          ? TKVCreateDriverAwarenessDialog(options.title, options.uiParams, accept)
          : TKVCreateNavigationTermsDialog(options.title, options.companyName, options.uiParams, accept, pages_),
      /*animated=*/true);
  return true;
}
