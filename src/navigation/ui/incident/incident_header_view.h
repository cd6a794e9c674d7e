#pragma once

#include <memory>
#include <optional>

#include "navigation/directions/model/notices/incident.h"
#include "platform/views/view.h"

class TKVDASHConnection;
class TKVDIncidentResolutionHelper;
class TKVNavigationIncidentHeaderView;
class TKVNIncidentContentView;

/// Hears when the incident card should go, and when its height changes.
class TKVNavigationIncidentHeaderViewDelegate {
 public:
  virtual ~TKVNavigationIncidentHeaderViewDelegate() = default;
  /// The driver closed the card, or the incident's details could not be fetched.
  virtual void dismissIncidentHeaderView(TKVNavigationIncidentHeaderView& header) = 0;
  virtual void updatedSizeOfIncidentHeaderView(TKVNavigationIncidentHeaderView& header) = 0;
};

/// The card at the top of the map that describes an incident. Give it a width; it chooses its own height.
class TKVNavigationIncidentHeaderView : public UIView {
 public:
  /// Details and icons are fetched through the connection.
  explicit TKVNavigationIncidentHeaderView(std::shared_ptr<TKVDASHConnection> connection);
  ~TKVNavigationIncidentHeaderView() override;

  /// As it was given.
  const std::optional<TKVDIncident>& incident() const { return incident_; }
  const std::shared_ptr<TKVNIncidentContentView>& contentView() const { return contentView_; }
  /// Shows a spinner until the details of an unresolved incident have come.
  void setIncident(const TKVDIncident& incident);

  bool nightMode() const;
  void setNightMode(bool nightMode);
  std::shared_ptr<TKVNavigationIncidentHeaderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNavigationIncidentHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  void displayIncident(const TKVDIncident& incident);
  void requestDismissal();

  const std::shared_ptr<TKVDASHConnection> connection_;
  const std::shared_ptr<TKVNIncidentContentView> contentView_;
  std::optional<TKVDIncident> incident_;
  std::shared_ptr<TKVDIncidentResolutionHelper> resolution_;  ///< Of `incident_`, if it needs one.
  std::weak_ptr<TKVNavigationIncidentHeaderViewDelegate> delegate_;
};
