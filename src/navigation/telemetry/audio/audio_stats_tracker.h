#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/foundation/error.h"

/// Hears of each request that the network speech generator makes.
class TKVx_AlertGenerationRequestLogger {
 public:
  virtual ~TKVx_AlertGenerationRequestLogger() = default;
  virtual void generatorDidRequestAlertGeneration() = 0;
  virtual void generatorDidSuccessfullyGenerateAlert() = 0;
  virtual void generatorDidFailGenerationWithError(const foundation::Error& error) = 0;
};

/// Counts the voice alerts of one navigation session, for its summary. Thread-safe.
class TKVNAudioStatsTracker : public TKVx_AlertGenerationRequestLogger {
 public:
  explicit TKVNAudioStatsTracker(std::string locale) : locale_(std::move(locale)) {}

  const std::string& locale() const { return locale_; }

  void generatorDidRequestAlertGeneration() override { ++ttsGeneratedAlertCount_; }
  void generatorDidSuccessfullyGenerateAlert() override {}
  void generatorDidFailGenerationWithError(const foundation::Error&) override { ++failedTTSGeneratedAlertCount_; }

  void incrementGeneratedAudioAlertsCount() { ++audioAlertsGeneratedCount_; }
  void incrementGeneratedCannedAudioAlertsCount() { ++cannedAudioAlertsGeneratedCount_; }
  void incrementGeneratedChimeAlertsCount() { ++chimeAlertsGeneratedCount_; }
  void incrementSkippedAlertGenerationDueToMuteStateCount() { ++skippedAlertGenerationDueToMuteStateCount_; }
  void incrementAttemptedPlayCount() { ++audioAlertsPlayAttemptedCount_; }
  void incrementSuccessfulPlayCount() { ++audioAlertsPlayedCount_; }
  void incrementNetworkAlertCount() { ++networkAlertCount_; }
  void incrementCannedAlertCount() { ++cannedAlertCount_; }
  void incrementChimeAlertCount() { ++chimeAlertCount_; }
  void incrementSoundEffectURLCount() { ++soundEffectURLCount_; }
  void incrementPrepareAlertTypeCount() { ++prepareAlertTypeCount_; }
  void incrementActAlertTypeCount() { ++actAlertTypeCount_; }
  void incrementSuccessAlertTypeCount() { ++successAlertTypeCount_; }
  void incrementNoteAlertTypeCount() { ++noteAlertTypeCount_; }

  int32_t ttsGeneratedAlertCount() const { return ttsGeneratedAlertCount_; }
  int32_t failedTTSGeneratedAlertCount() const { return failedTTSGeneratedAlertCount_; }
  int32_t audioAlertsGeneratedCount() const { return audioAlertsGeneratedCount_; }
  int32_t cannedAudioAlertsGeneratedCount() const { return cannedAudioAlertsGeneratedCount_; }
  int32_t chimeAlertsGeneratedCount() const { return chimeAlertsGeneratedCount_; }
  int32_t skippedAlertGenerationDueToMuteStateCount() const { return skippedAlertGenerationDueToMuteStateCount_; }
  int32_t audioAlertsPlayAttemptedCount() const { return audioAlertsPlayAttemptedCount_; }
  int32_t audioAlertsPlayedCount() const { return audioAlertsPlayedCount_; }
  int32_t networkAlertCount() const { return networkAlertCount_; }
  int32_t cannedAlertCount() const { return cannedAlertCount_; }
  int32_t chimeAlertCount() const { return chimeAlertCount_; }
  int32_t soundEffectURLCount() const { return soundEffectURLCount_; }
  int32_t prepareAlertTypeCount() const { return prepareAlertTypeCount_; }
  int32_t actAlertTypeCount() const { return actAlertTypeCount_; }
  int32_t successAlertTypeCount() const { return successAlertTypeCount_; }
  int32_t noteAlertTypeCount() const { return noteAlertTypeCount_; }

 private:
  const std::string locale_;
  std::atomic<int32_t> ttsGeneratedAlertCount_ = 0;
  std::atomic<int32_t> failedTTSGeneratedAlertCount_ = 0;
  std::atomic<int32_t> audioAlertsGeneratedCount_ = 0;
  std::atomic<int32_t> cannedAudioAlertsGeneratedCount_ = 0;
  std::atomic<int32_t> chimeAlertsGeneratedCount_ = 0;
  std::atomic<int32_t> skippedAlertGenerationDueToMuteStateCount_ = 0;
  std::atomic<int32_t> audioAlertsPlayAttemptedCount_ = 0;
  std::atomic<int32_t> audioAlertsPlayedCount_ = 0;
  std::atomic<int32_t> networkAlertCount_ = 0;
  std::atomic<int32_t> cannedAlertCount_ = 0;
  std::atomic<int32_t> chimeAlertCount_ = 0;
  std::atomic<int32_t> soundEffectURLCount_ = 0;
  std::atomic<int32_t> prepareAlertTypeCount_ = 0;
  std::atomic<int32_t> actAlertTypeCount_ = 0;
  std::atomic<int32_t> successAlertTypeCount_ = 0;
  std::atomic<int32_t> noteAlertTypeCount_ = 0;
};
