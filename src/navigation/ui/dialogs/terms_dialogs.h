#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "navigation/api/display.h"

class TKVx_FLXAlertController;

/// The pages to which the terms link. In each address "%@" stands for the user's language.
struct TKVNavigationLegalPages {
  std::string termsURLTemplate = "https://www.vorbel.example/%@/terms";
  std::string privacyURLTemplate = "https://www.vorbel.example/%@/privacy";
  /// Gets the address of a link that was tapped; the library opens nothing itself. May be unset.
  std::function<void(const std::string& url)> openURL = {};
};

// Each dialog has one button, and nothing else closes it. The handler runs once it has gone.
std::shared_ptr<TKVx_FLXAlertController> TKVCreateNavigationTermsDialog(
    const std::optional<std::string>& title, const std::string& companyName,
    const std::optional<TKVNavigationTermsDialogUIParams>& uiParams, std::function<void()> handler,
    const TKVNavigationLegalPages& pages = {});
std::shared_ptr<TKVx_FLXAlertController> TKVCreateDriverAwarenessDialog(
    const std::optional<std::string>& title, const std::optional<TKVNavigationTermsDialogUIParams>& uiParams,
    std::function<void()> handler);

/// Shows those dialogs in a window above the host's own. Give one to `TKVNavigationServices::setTermsPresenter`.
class TKVNavigationTermsDialogPresenter : public TKVNavigationTermsPresenter {
 public:
  explicit TKVNavigationTermsDialogPresenter(TKVNavigationLegalPages pages = {}) : pages_(std::move(pages)) {}

  bool presentTermsDialog(const TKVNavigationTermsAndConditionsOptions& options,
                          std::function<void(bool accepted)> answer) override;

 private:
  TKVNavigationLegalPages pages_;
};
