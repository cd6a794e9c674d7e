#include "navigation/voice/alerts/composite_alert.h"

#include <algorithm>

void TKVx_CompositeRoutingAlert::playWithDoneCallback(DoneCallback done) {
  if (audioSessionManager_) audioSessionManager_->beginPlayback(shared_from_this());
  playFrom(0, /*anyPlayed=*/false, done);
}

void TKVx_CompositeRoutingAlert::playFrom(size_t index, bool anyPlayed, const DoneCallback& done) {
  const auto self = shared_from_this();
  if (index < subalerts_.size()) {
    const Ptr subalert = subalerts_[index];
    subalert->playWithDoneCallback(
        [=](const Ptr&, bool played) { self->playFrom(index + 1, anyPlayed || played, done); });
    return;
  }
  endPlayback();
  if (done) done(self, anyPlayed);
  subalerts_.clear();
}

void TKVx_CompositeRoutingAlert::playbackWasInterrupted() { endPlayback(); }

void TKVx_CompositeRoutingAlert::endPlayback() {
  if (audioSessionManager_) audioSessionManager_->endPlayback(*this);
}

double TKVx_CompositeRoutingAlert::duration() {
  double seconds = 0;
  for (const Ptr& subalert : subalerts_) seconds += subalert->duration();
  return seconds;
}

void TKVx_CompositeRoutingAlert::mute() { std::ranges::for_each(subalerts_, &TKVx_RoutingAlert::mute); }
void TKVx_CompositeRoutingAlert::unmute() { std::ranges::for_each(subalerts_, &TKVx_RoutingAlert::unmute); }
void TKVx_CompositeRoutingAlert::cleanup() { std::ranges::for_each(subalerts_, &TKVx_RoutingAlert::cleanup); }
bool TKVx_CompositeRoutingAlert::isMuted() const {
  return std::ranges::all_of(subalerts_, &TKVx_RoutingAlert::isMuted);
}

bool TKVx_CompositeRoutingAlert::requiresAudioFocus() const {
  return std::ranges::any_of(subalerts_, &TKVx_RoutingAlert::requiresAudioFocus);
}
