#pragma once

#include <cstddef>
#include <string_view>

/// A weak hook that answers false. A host that embeds a Python interpreter overrides it to get larger thread stacks.
bool TKVx_PythonLauncherLinkage();

namespace thread {

/// Records whether the process may start background threads.
class DeprecatedThreadControl {
 public:
  static bool BackgroundThreadsAllowed();
  /// Must come before anybody has asked.
  static void AvoidBackgroundThreads();
};

/// Sets a command-line flag unless it was already set. Null counts as empty.
void SetFlagIfDefault(const char* name, const char* value);

namespace python {

/// The stack size to use in place of `size`; 0 stands for the default and is kept.
size_t MaybeAdjustStackSize(size_t size, std::string_view thread_name);

}  // namespace python
}  // namespace thread
