#pragma once

#include <algorithm>
#include <fstream>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

/// What the whole process has used so far.
namespace bench {

inline double CpuSeconds() {
  timespec time;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

inline double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

/// The kernel's high-water mark, which it keeps more coarsely than the present figure.
inline double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return std::max(static_cast<double>(usage.ru_maxrss) / 1024, ResidentMiB());
}

}  // namespace bench
