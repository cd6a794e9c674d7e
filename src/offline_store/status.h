#pragma once

#include "maps/prw/offline/common/status.h"

namespace maps_prw_offline::routing {

using common::Failure;
using common::Status;
using common::StatusCode;
using common::StatusOr;

/// Names the place in the store that failed.
enum LoggedCode {
  kUnnamedPlace = 0,
  kUnlinkFailed = 2002,
  kListingFailed = 2003,
  kDirectorySyncFailed = 2004,
  kMetadataOfAnotherVersion = 2024,
  kMissingReferent = 2025,
  kCoordinatesOffGrid = 2040,
  kBadCompressedFile = 2043,
  kBadSuperblock = 2044,
  kBadCellFormat = 2060,
  kSuperblockNotLoaded = 2068,
};

inline Failure StoreError(LoggedCode code = kUnnamedPlace) { return Failure(StatusCode::kError, code); }
inline Failure NotFound(LoggedCode code = kUnnamedPlace) { return Failure(StatusCode::kNotFound, code); }

}  // namespace maps_prw_offline::routing
