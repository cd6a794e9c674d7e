#pragma once

#include <functional>
#include <sstream>
#include <string_view>

/// Streams one log message: `VORBEL_LOG(kWarning) << "No tile " << id;`. A fatal message ends the process.
#define VORBEL_LOG(severity) VORBEL_LOG_##severity
#define VORBEL_LOG_kInfo ::util::LogMessage(::util::LogSeverity::kInfo, __FILE__, __LINE__).stream()
#define VORBEL_LOG_kWarning ::util::LogMessage(::util::LogSeverity::kWarning, __FILE__, __LINE__).stream()
#define VORBEL_LOG_kError ::util::LogMessage(::util::LogSeverity::kError, __FILE__, __LINE__).stream()
#define VORBEL_LOG_kFatal ::util::FatalLogMessage(__FILE__, __LINE__).stream()

namespace util {

/// A fatal message ends the process once written.
enum class LogSeverity { kInfo, kWarning, kError, kFatal };

/// One logged message, as a sink sees it. The views last only for the call.
struct LogEntry {
  LogSeverity severity;
  std::string_view file;  ///< Without its folders.
  int line;
  std::string_view text;
};

/// Receives every message, on the thread that logged it.
using LogSink = std::function<void(const LogEntry&)>;

/// Installs `sink` and returns the one it replaces. Without a sink errors go to standard error and the rest is dropped;
/// fatal messages go there in any case.
LogSink SetLogSink(LogSink sink);

/// Collects one message and hands it to the sink when the statement ends.
class LogMessage {
 public:
  LogMessage(LogSeverity severity, const char* file, int line);
  ~LogMessage();

  std::ostream& stream() { return stream_; }

 protected:
  void Flush();

 private:
  LogSeverity severity_;
  std::string_view file_;
  int line_;
  std::ostringstream stream_;
};

/// Writes its message and then aborts the process.
class FatalLogMessage : public LogMessage {
 public:
  FatalLogMessage(const char* file, int line);
  [[noreturn]] ~FatalLogMessage();
};

}  // namespace util
