#pragma once

#include <memory>

#include "kits/content/controller/content_controller.h"

/// Stands between a collection view and its content controller, to let a client answer the view's questions first.
/// News goes to the controller alone.
class TKVx_DRUXCollectionViewDelegateDispatcher final : public UICollectionViewDelegate {
 public:
  explicit TKVx_DRUXCollectionViewDelegateDispatcher(std::weak_ptr<TKVx_DRUXCollectionContentController> controller)
      : controller_(std::move(controller)) {}

  std::shared_ptr<TKVx_DRUXCollectionContentController> contentController() const { return controller_.lock(); }

 private:
  using View = UICollectionView;
  using Delegate = UICollectionViewDelegate;

  std::optional<bool> shouldHighlightItemAtIndexPath(View& view, NSIndexPath path) override {
    return ask(&Delegate::shouldHighlightItemAtIndexPath, view, path);
  }
  std::optional<bool> shouldSelectItemAtIndexPath(View& view, NSIndexPath path) override {
    return ask(&Delegate::shouldSelectItemAtIndexPath, view, path);
  }
  std::optional<bool> shouldDeselectItemAtIndexPath(View& view, NSIndexPath path) override {
    return ask(&Delegate::shouldDeselectItemAtIndexPath, view, path);
  }
  std::optional<CGPoint> targetContentOffset(View& view, CGPoint proposed) override {
    return ask(&Delegate::targetContentOffset, view, proposed);
  }
  std::optional<bool> shouldScrollToTop(View& view) override { return ask(&Delegate::shouldScrollToTop, view); }
  std::optional<NSIndexPath> targetIndexPathForMove(View& view, NSIndexPath from, NSIndexPath proposed) override {
    return ask(&Delegate::targetIndexPathForMove, view, from, proposed);
  }
  std::optional<bool> shouldShowMenuForItemAtIndexPath(View& view, NSIndexPath path) override {
    return ask(&Delegate::shouldShowMenuForItemAtIndexPath, view, path);
  }
  std::optional<bool> canPerformAction(View& view, UIEditAction action, NSIndexPath path) override {
    return ask(&Delegate::canPerformAction, view, action, path);
  }
  std::optional<UIEdgeInsets> insetForSection(View& view, int section) override {
    return ask(&Delegate::insetForSection, view, section);
  }
  std::optional<CGFloat> minimumLineSpacingForSection(View& view, int section) override {
    return ask(&Delegate::minimumLineSpacingForSection, view, section);
  }
  std::optional<CGFloat> minimumInteritemSpacingForSection(View& view, int section) override {
    return ask(&Delegate::minimumInteritemSpacingForSection, view, section);
  }
  std::optional<CGSize> referenceSizeForHeaderInSection(View& view, int section) override {
    return ask(&Delegate::referenceSizeForHeaderInSection, view, section);
  }
  std::optional<CGSize> referenceSizeForFooterInSection(View& view, int section) override {
    return ask(&Delegate::referenceSizeForFooterInSection, view, section);
  }
  /// Here the controller goes first, because it assigns dividers as it measures.
  std::optional<CGSize> sizeForItemAtIndexPath(View& view, NSIndexPath path) override {
    const auto controller = contentController();
    if (controller && controller->flowLayoutDelegate()) return controller->sizeForItemAtIndexPath(view, path);
    return ask(&Delegate::sizeForItemAtIndexPath, view, path);
  }

  void didHighlightItemAtIndexPath(View& view, NSIndexPath path) override {
    tell(&Delegate::didHighlightItemAtIndexPath, view, path);
  }
  void didUnhighlightItemAtIndexPath(View& view, NSIndexPath path) override {
    tell(&Delegate::didUnhighlightItemAtIndexPath, view, path);
  }
  void didSelectItemAtIndexPath(View& view, NSIndexPath path) override {
    tell(&Delegate::didSelectItemAtIndexPath, view, path);
  }
  void didDeselectItemAtIndexPath(View& view, NSIndexPath path) override {
    tell(&Delegate::didDeselectItemAtIndexPath, view, path);
  }
  void willDisplayCell(View& view, UICollectionViewCell& cell, NSIndexPath path) override {
    tell(&Delegate::willDisplayCell, view, cell, path);
  }
  void didEndDisplayingCell(View& view, UICollectionViewCell& cell, NSIndexPath path) override {
    tell(&Delegate::didEndDisplayingCell, view, cell, path);
  }
  void willDisplaySupplementaryView(View& view, UICollectionReusableView& element, const std::string& kind,
                                    NSIndexPath path) override {
    tell(&Delegate::willDisplaySupplementaryView, view, element, kind, path);
  }
  void didEndDisplayingSupplementaryView(View& view, UICollectionReusableView& element, const std::string& kind,
                                         NSIndexPath path) override {
    tell(&Delegate::didEndDisplayingSupplementaryView, view, element, kind, path);
  }
  void performAction(View& view, UIEditAction action, NSIndexPath path) override {
    tell(&Delegate::performAction, view, action, path);
  }

  /// The client's answer, or the controller's where the client has none.
  template <typename T, typename... Subjects>
  std::optional<T> ask(std::optional<T> (Delegate::*question)(View&, Subjects...), View& view,
                       Subjects... subjects) const {
    const auto controller = contentController();
    if (!controller) return std::nullopt;
    const auto client = controller->collectionViewDelegate();
    const auto answer = client ? std::invoke(question, client, view, subjects...) : std::nullopt;
    return answer ? answer : std::invoke(question, controller, view, subjects...);
  }

  template <typename News, typename... Args>
  void tell(News news, Args&... arguments) const {
    if (const auto controller = contentController()) std::invoke(news, controller, arguments...);
  }

  std::weak_ptr<TKVx_DRUXCollectionContentController> controller_;
};
