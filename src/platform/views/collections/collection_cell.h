#pragma once

#include <memory>
#include <string>

#include "platform/views/view.h"

/// A view that a collection view shows in one place after another.
class UICollectionReusableView : public UIView {
 public:
  using UIView::UIView;

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  /// Called before the view is handed out again. An override calls its base.
  virtual void prepareForReuse() {}

 private:
  friend class UICollectionView;
  std::string reuseIdentifier_;
};

/// What a cell shows at its edges while its list is edited, as a set of bits.
enum UICollectionViewCellStateMask : unsigned {
  UICollectionViewCellStateDefaultMask = 0,
  UICollectionViewCellStateShowingEditControlMask = 1,
  UICollectionViewCellStateShowingDeleteConfirmationMask = 2,
};

/// Whether a cell shows its selected background while selected or highlighted.
enum class UICollectionViewCellSelectionStyle { kNone, kDefault };

/// The view of one item: a content view over an optional background, both filling the bounds. A selected background,
/// when there is one, lies between them and is shown only while the cell is selected or highlighted.
class UICollectionViewCell : public UICollectionReusableView {
 public:
  explicit UICollectionViewCell(const CGRect& frame = {});

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<UIView> view);
  UICollectionViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UICollectionViewCellSelectionStyle style);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  /// An animated deselection fades the selected background out.
  void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  /// A set of `UICollectionViewCellStateMask`.
  unsigned state() const { return state_; }
  bool isEditing() const { return state_ & UICollectionViewCellStateShowingEditControlMask; }
  /// Each tells the cell of the change of state before and after it lays itself out again, which an animated change
  /// animates.
  void setEditing(bool editing, bool animated);
  void setShowingDeleteConfirmation(bool showing, bool animated);

  void prepareForReuse() override;
  void layoutSubviews() override;

 protected:
  /// An override calls its base.
  virtual void willTransitionToState(unsigned /*state*/) {}
  virtual void didTransitionToState(unsigned /*state*/) {}

 private:
  void transitionToState(unsigned state, bool animated);
  void showSelectedBackground();

  std::shared_ptr<UIView> contentView_ = MakeView();
  std::shared_ptr<UIView> backgroundView_;
  std::shared_ptr<UIView> selectedBackgroundView_;
  UICollectionViewCellSelectionStyle selectionStyle_ = UICollectionViewCellSelectionStyle::kDefault;
  unsigned state_ = UICollectionViewCellStateDefaultMask;
  bool selected_ = false;
  bool highlighted_ = false;
};
