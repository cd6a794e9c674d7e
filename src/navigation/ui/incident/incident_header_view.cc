#include "navigation/ui/incident/incident_header_view.h"

#include "map_framework/services/network/connection.h"
#include "navigation/directions/service/incident_resolution.h"
#include "navigation/ui/incident/incident_content_view.h"
#include "navigation/ui/style/navigation_colors.h"

TKVNavigationIncidentHeaderView::TKVNavigationIncidentHeaderView(std::shared_ptr<TKVDASHConnection> connection)
    : connection_(std::move(connection)), contentView_(MakeView<TKVNIncidentContentView>()) {
  setBackgroundColor(TKVNavigationWhiteColor());
  addSubview(contentView_);
  observe(contentView_->didTapCancel, [this] { requestDismissal(); });
}

TKVNavigationIncidentHeaderView::~TKVNavigationIncidentHeaderView() = default;

void TKVNavigationIncidentHeaderView::setIncident(const TKVDIncident& incident) {
  incident_ = incident;
  resolution_ = incident.detailsResolved ? nullptr : std::make_shared<TKVDIncidentResolutionHelper>(incident);
  if (resolution_) {
    resolution_->resolveIncidentUsingConnection(
        *connection_,
        guarded([this, asked = std::weak_ptr(resolution_)](const std::optional<TKVDIncident>& resolved,
                                                           const std::optional<foundation::Error>& error) {
          const auto resolution = asked.lock();
          if (!resolution || resolution != resolution_) return;  // The card has moved on to another incident.
          resolved && !error ? displayIncident(*resolved) : requestDismissal();
        }));
  }
  displayIncident(incident);
}

void TKVNavigationIncidentHeaderView::displayIncident(const TKVDIncident& incident) {
  const auto object = std::make_shared<TKVNIncidentContentViewObject>();
  object->incident = incident;
  object->navigating = true;
  object->fetcherService = connection_->fetcherService();
  contentView_->updateViewWithObject(object);
  sizeToFit();
  if (const auto listener = delegate()) listener->updatedSizeOfIncidentHeaderView(*this);
}

void TKVNavigationIncidentHeaderView::requestDismissal() {
  if (const auto listener = delegate()) listener->dismissIncidentHeaderView(*this);
}

bool TKVNavigationIncidentHeaderView::nightMode() const {
  return contentView_->colorScheme() == XEJColorScheme::kNight;
}

void TKVNavigationIncidentHeaderView::setNightMode(bool nightMode) {
  contentView_->setColorScheme(XEJColorSchemeForNightMode(nightMode));
  setBackgroundColor(TKVx_XEJStyleCore::backgroundColorForNightMode(nightMode));
}

CGSize TKVNavigationIncidentHeaderView::sizeThatFits(CGSize size) const {
  const UIEdgeInsets safeArea = safeAreaInsets();
  const CGSize content = contentView_->sizeThatFits({size.width - safeArea.horizontal(), size.height});
  return {size.width, content.height + safeArea.top};
}

void TKVNavigationIncidentHeaderView::layoutSubviews() {
  sizeToFit();
  contentView_->setFrame(bounds().inset(safeAreaInsets()));
}
