#include "thread/threads/thread_control.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include <absl/flags/commandlineflag.h>
#include <absl/flags/reflection.h>

#include "util/check.h"

__attribute__((weak)) bool TKVx_PythonLauncherLinkage() { return false; }

namespace thread {
namespace {

std::atomic<bool> is_safe = true;
std::atomic<bool> has_been_checked = false;

}  // namespace

bool DeprecatedThreadControl::BackgroundThreadsAllowed() {
  has_been_checked = true;
  return is_safe;
}

void DeprecatedThreadControl::AvoidBackgroundThreads() {
  if (has_been_checked) VORBEL_LOG(kFatal) << "Error: Attempt to make single threaded after threads started";
  is_safe = false;
}

void SetFlagIfDefault(const char* name, const char* value) {
  absl::CommandLineFlag* flag = absl::FindCommandLineFlag(absl::NullSafeStringView(name));
  if (flag == nullptr || flag->CurrentValue() != flag->DefaultValue()) return;
  std::string error;
  flag->ParseFrom(absl::NullSafeStringView(value), &error);
}

size_t python::MaybeAdjustStackSize(size_t size, std::string_view) {
  constexpr size_t kInterpreterStackBytes = 240 * 1024;
  if (!TKVx_PythonLauncherLinkage()) return size;
  static const bool under_test = std::getenv("TEST_TMPDIR") != nullptr;
  return size == 0 || under_test ? size : std::max(size, kInterpreterStackBytes);
}

}  // namespace thread
