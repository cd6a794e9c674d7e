#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "navigation/voice/speech/canned_message.h"
#include "platform/foundation/value.h"

// Posted on the default centre, with the bundle as sender.
inline constexpr char kTKVCannedVoiceBundleLoadSuccess[] = "kTKVCannedVoiceBundleLoadSuccess";
inline constexpr char kTKVCannedVoiceBundleLoadFailure[] = "kTKVCannedVoiceBundleLoadFailure";

/// What a bundle has for one leaf of a message.
struct TKVx_MessageData {
  std::optional<std::filesystem::path> filePathURL = std::nullopt;
  /// The bundle knows the message and has deliberately no clip for it.
  bool suppressed = false;

  bool isEmpty() const { return !filePathURL && !suppressed; }
  /// Empty without a file.
  static TKVx_MessageData messageDataFromFilePathURL(std::optional<std::filesystem::path> file) {
    return {.filePathURL = std::move(file)};
  }
};

/// The recorded clips of one language and unit: a zip file, extracted beside itself, that lists them in
/// "messages.plist". Main thread only.
class TKVx_CannedVoiceBundle {
 public:
  using Ptr = std::shared_ptr<const TKVx_CannedVoiceBundle>;

  /// Takes whether the list could be read, and the list as a dictionary of sections; null when it could not.
  using LoadCompletion = std::function<void(bool loaded, const foundation::Value* messages)>;

  /// Starts to load in the background, and posts one of the two notifications when that ends.
  static Ptr cannedVoiceBundleFromZipFilePathURL(const std::filesystem::path& zipFile, XEJDistanceUnit units);
  /// Makes the next opening of the archive at `zipFile` unpack it, even one that holds the same bytes, as when another
  /// is about to take its place. True when that is so.
  static bool forgetUnpackingOfZipFile(const std::filesystem::path& zipFile);

  /// Unpacks the archive unless that was done since it last changed, and reads its list, in the background. The
  /// completion comes on the main thread; the bundle keeps what it read when it was made.
  void loadBundleWithCompletionHandler(LoadCompletion completion) const;

  XEJDistanceUnit units() const { return units_; }
  bool isLoaded() const { return messages_.has_value(); }
  bool hasFailed() const { return hasFailed_; }

  /// Empty until loaded, and for anything but a leaf. Each kind of leaf is looked up in its own section of the list;
  /// the first entry that matches wins.
  TKVx_MessageData messageDataForCannedMessage(const TKVx_CannedSpokenMessage& message) const;
  TKVx_MessageData messageDataForCannedSpokenMessage(const TKVx_CannedSpokenCannedMessage& message) const;
  TKVx_MessageData messageDataForStepMessage(const TKVx_CannedSpokenStepMessage& message) const;
  TKVx_MessageData messageDataForPredefinedMessage(const TKVx_CannedSpokenPredefinedMessage& message) const;
  /// The first entry whose bounds hold the distance.
  TKVx_MessageData messageDataForDistanceMessage(const TKVx_CannedSpokenDistanceMessage& message) const;
  /// What an entry with this file name gives: an entry without one is silenced, and a name that would lead out of the
  /// bundle's folder gives nothing.
  TKVx_MessageData messageDataForFilename(const std::optional<std::string>& filename) const;
  /// The id of a predefined phrase in the list; none for a type that has no name.
  static std::optional<std::string> typeIDForPredefinedMessageType(CannedPredefinitionType type);
  /// Within the bundle's folder; nothing for a name that leads elsewhere.
  std::optional<std::filesystem::path> fullPathForFilename(const std::string& filename) const;
  /// The archive has been unpacked in whole since it last changed.
  bool hasUnzippedCurrentBundleAlready() const;

 private:
  TKVx_CannedVoiceBundle(const std::filesystem::path& zipFile, XEJDistanceUnit units)
      : zipFile_(zipFile), folder_(zipFile.parent_path()), units_(units) {}

  TKVx_MessageData messageDataForEntry(const foundation::Value* entry) const;

  const std::filesystem::path zipFile_;
  const std::filesystem::path folder_;
  const XEJDistanceUnit units_;
  std::optional<foundation::Value> messages_;  ///< A dictionary of sections.
  bool hasFailed_ = false;
};
