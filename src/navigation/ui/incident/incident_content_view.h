#pragma once

#include <memory>
#include <optional>

#include "kits/content/rows/content_view.h"
#include "kits/style/appearance/style_colors.h"
#include "kits/style/views/network_image_view.h"
#include "map_framework/components/buttons/button.h"
#include "navigation/directions/model/notices/incident.h"
#include "platform/views/controls/activity_indicator_view.h"
#include "platform/views/controls/link_label.h"

/// What an incident's card shows.
struct TKVNIncidentContentViewObject : TKVx_DRUXContentViewObject {
  /// None shows as an incident that has been cleared.
  std::optional<TKVDIncident> incident;
  /// While navigating, the attribution is not a link.
  bool navigating = false;
  TKVx_OBRNetworkImage::FetcherService fetcherService;

  static std::string zeroIncidentTitle();
  /// A restricted zone has a smaller icon and a narrower margin.
  bool isCompact() const { return incident && incident->noticeType == TKVDNoticeType::kRestrictedZone; }
  bool isLoading() const { return incident && !incident->detailsResolved && !incident->isCleared; }
  /// 1 for the compact card, otherwise 0.
  unsigned contentStyle() const { return isCompact() ? 1 : 0; }
  const ContentViewClass& contentViewClass() const override;
};

/// An incident's icon and texts with a close button, or a spinner until its details are known.
class TKVNIncidentContentView : public TKVx_XUBContentView {
 public:
  explicit TKVNIncidentContentView(const CGRect& frame = {});

  Signal<> didTapCancel;
  Signal<> didTapAttribution;
  /// At most once for each incident shown.
  Signal<> didTapReportAProblem;

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);
  /// The height of a card of these texts without its top and bottom margins; an empty text is a line it does not have.
  /// Room is kept for a link, although the card does not show it.
  static CGFloat containerViewHeightForTitle(const std::string& title, const std::string& subtitle,
                                             const std::string& details, const std::string& reportAProblem,
                                             const std::string& urlString, bool hasAttribution, bool isLoading,
                                             CGFloat width, const std::string& urlContextString, unsigned contentStyle);
  // What the card's parts measure, rounded up; a text is given the width it may take.
  static CGSize titleSizeForText(const std::string& text, CGFloat width);
  static CGSize subtitleSizeForText(const std::string& text, CGFloat width);
  static CGSize detailsSizeForText(const std::string& text, CGFloat width);
  static CGSize linkContextSizeForText(const std::string& text, CGFloat width);
  /// Where the texts start.
  static CGFloat contentLeft();
  static CGFloat contentLeftForStyle(unsigned contentStyle);
  /// The close button with its margins.
  static CGFloat cancelButtonWidth();
  /// The logo and the attribution beside it on a card of that width, with the space above them.
  static CGFloat heightForAttributionConstrainedToWidth(CGFloat width);

  /// True until it is given an incident whose details are known.
  bool isLoading() const { return !object_ || object_->isLoading(); }
  const std::shared_ptr<TKVNIncidentContentViewObject>& object() const { return object_; }
  /// Of the object shown; 0 without one.
  unsigned contentStyle() const { return object_ ? object_->contentStyle() : 0; }
  /// The card fills the cell that holds it.
  UIEdgeInsets insetsForContainerView() const { return {}; }
  XEJColorScheme colorScheme() const { return colorScheme_; }
  void setColorScheme(XEJColorScheme scheme);

  /// Ignores other kinds of object.
  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  void addLabels();
  void addCancelButton();
  void updateContents();
  void updateColors();
  void layoutIcon();
  void layoutTexts();

  const std::shared_ptr<TKVx_OBRNetworkImageView> titleImageView_ = MakeView<TKVx_OBRNetworkImageView>();
  const std::shared_ptr<UILabel> titleLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UILabel> subtitleLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UILabel> detailsLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UILabel> reportAProblemLabel_ = MakeView<UILabel>();
  const std::shared_ptr<LinkLabel> rivoAttributedLabel_ = MakeView<LinkLabel>();
  const std::shared_ptr<UIImageView> rivoLogo_ = MakeView<UIImageView>();
  const std::shared_ptr<TKVx_FLXButton> cancelButton_;
  const std::shared_ptr<UIActivityIndicatorView> spinner_ = MakeView<UIActivityIndicatorView>();
  std::shared_ptr<TKVNIncidentContentViewObject> object_;
  XEJColorScheme colorScheme_ = XEJColorScheme::kDynamic;
};
