#pragma once

#include "util/logging.h"

/// Ends the process when an invariant is broken: `VORBEL_CHECK(count > 0) << "no vertices";`. Not for bad input.
#define VORBEL_CHECK(condition) \
  while (!(condition)) VORBEL_LOG(kFatal) << "Check failed: " #condition " "

/// A check that optimised builds compile but do not evaluate.
#ifdef NDEBUG
#define VORBEL_DCHECK(condition) VORBEL_CHECK(true || (condition))
#else
#define VORBEL_DCHECK(condition) VORBEL_CHECK(condition)
#endif
