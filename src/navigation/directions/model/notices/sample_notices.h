#pragma once

#include <vector>

#include "navigation/directions/model/notices/notice.h"

// Notices for trying out the views that show them.

/// Two with texts long enough to wrap.
std::vector<TKVx_DirectionsNotice::Ptr> FakeTransitNotices();
/// A warning, an alert and a piece of information.
std::vector<TKVx_DirectionsNotice::Ptr> FakeNavigationNotices();
/// One with a link and one without.
std::vector<TKVx_DirectionsNotice::Ptr> FakeCrisisNotices();
