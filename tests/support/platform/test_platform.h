#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch/clock.h"
#include "platform/dispatch/run_loop.h"
#include "util/signal.h"

/// A new, empty folder that is removed with its contents.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The most memory that the process has held at once so far, in bytes.
int64_t PeakResidentBytes();

/// A fresh process for as long as it lives: stepped time, empty storage, US English, universal time, an active
/// application, no fix, no network, and a registry with nothing but its bindings. Create it before what it serves.
///
/// Time moves and queues run only in `dispatch::RunFor`, `RunUntil` and `RunUntilIdle`.
class TestPlatform {
 public:
  TestPlatform();
  ~TestPlatform();

  /// The folder that holds the standard folders.
  const std::filesystem::path& storage() const { return storage_.path(); }
  /// What has been given to `TKVReportErrorInternal`.
  std::vector<std::string> reportedErrors() const;

  /// Acts as a relaunch: pending work, services and installed objects are lost; files and settings stay.
  void restart();

 private:
  TemporaryFolder storage_;
  mutable std::mutex mutex_;
  std::vector<std::string> reportedErrors_;
  Observation errorObservation_;
};

/// A test fixture that runs on a `TestPlatform`.
class PlatformTest : public testing::Test {
 protected:
  TestPlatform platform;
};
