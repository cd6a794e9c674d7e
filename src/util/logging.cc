#include "util/logging.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace util {
namespace {

struct InstalledSink {
  std::mutex mutex;
  LogSink sink;
};

// Never destroyed, so that destructors may log while the process exits.
InstalledSink& Installed() {
  static auto* installed = new InstalledSink;
  return *installed;
}

LogSink CurrentSink() {
  std::lock_guard lock(Installed().mutex);
  return Installed().sink;
}

void WriteToStandardError(const LogEntry& entry) {
  std::fprintf(stderr, "%s %.*s:%d: %.*s\n", entry.severity == LogSeverity::kFatal ? "fatal" : "error",
               static_cast<int>(entry.file.size()), entry.file.data(), entry.line, static_cast<int>(entry.text.size()),
               entry.text.data());
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(Installed().mutex);
  return std::exchange(Installed().sink, std::move(sink));
}

LogMessage::LogMessage(LogSeverity severity, const char* file, int line)
    : severity_(severity), file_(file), line_(line) {
  file_.remove_prefix(file_.rfind('/') + 1);
}

LogMessage::~LogMessage() { Flush(); }

void LogMessage::Flush() {
  const std::string text = stream_.str();
  const LogEntry entry{severity_, file_, line_, text};
  const LogSink sink = CurrentSink();
  if (severity_ >= (sink ? LogSeverity::kFatal : LogSeverity::kError)) WriteToStandardError(entry);
  if (sink) sink(entry);
}

FatalLogMessage::FatalLogMessage(const char* file, int line) : LogMessage(LogSeverity::kFatal, file, line) {}

FatalLogMessage::~FatalLogMessage() {
  Flush();
  std::abort();
}

}  // namespace util
