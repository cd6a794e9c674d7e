#include "navigation/voice/alerts/media_alert.h"

namespace {

enum VolumeSetting : int64_t { kUnset = 0, kSofter = 1, kNormal = 2, kLouder = 3 };

constexpr float kNormalGain = 1.4f;

}  // namespace

TKVx_RoutingAlert::Ptr TKVx_MediaRoutingAlert::alertForFileURL(std::string fileURL,
                                                               TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                                               std::shared_ptr<TKVDUserDefaults> userDefaults) {
  return alertForClip(nullptr, std::move(fileURL), std::move(audioSessionManager), std::move(userDefaults));
}

TKVx_RoutingAlert::Ptr TKVx_MediaRoutingAlert::alertForClip(AudioClip::Ptr clip, std::string fileURL,
                                                            TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                                            std::shared_ptr<TKVDUserDefaults> userDefaults) {
  std::shared_ptr<TKVx_MediaRoutingAlert> alert(new TKVx_MediaRoutingAlert());
  alert->fileURL_ = std::move(fileURL);
  alert->audioSessionManager_ = std::move(audioSessionManager);
  alert->userDefaults_ = std::move(userDefaults);
  alert->clip_ = std::move(clip);
  return alert;
}

void TKVx_MediaRoutingAlert::playWithDoneCallback(DoneCallback done) {
  dispatch::MainQueue().async([self = shared_from_this(), done = std::move(done)] { self->start(done); });
}

void TKVx_MediaRoutingAlert::start(const DoneCallback& done) {
  stop();  // A cached clip can be wanted again while it is still running out, muted.
  const auto finish = [self = shared_from_this(), done](bool played) {
    self->playback_.reset();
    if (self->audioSessionManager_) self->audioSessionManager_->endPlayback(*self);
    if (done) dispatch::MainQueue().async([self, done, played] { done(self, played); });
  };
  if (clip()) {
    if (audioSessionManager_) audioSessionManager_->beginPlayback(shared_from_this());
    playback_ = AudioDevice::shared().play(clip(), gain(), finish);
  }
  if (!playback_) finish(false);
}

void TKVx_MediaRoutingAlert::stop() {
  if (playback_) AudioDevice::shared().stop(*playback_);
}

void TKVx_MediaRoutingAlert::setMuted(bool muted) {
  muted_ = muted;
  if (playback_) AudioDevice::shared().setGain(*playback_, gain());
}

const AudioClip::Ptr& TKVx_MediaRoutingAlert::clip() {
  if (!clip_) clip_ = AudioClip::open(fileURL_);
  return clip_;
}

float TKVx_MediaRoutingAlert::relativeVolume() {
  if (!userDefaults_) return kNormalGain;
  const int64_t setting = userDefaults_->navigationRelativeVolume();
  if (setting == kUnset) userDefaults_->setNavigationRelativeVolume(kNormal);
  return setting == kSofter ? kNormalGain / 2 : setting == kLouder ? kNormalGain * 2 : kNormalGain;
}
