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

/// The view of one item: a content view over an optional background, both filling the bounds.
class UICollectionViewCell : public UICollectionReusableView {
 public:
  explicit UICollectionViewCell(const CGRect& frame = {});

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<UIView> contentView_ = MakeView();
  std::shared_ptr<UIView> backgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};
