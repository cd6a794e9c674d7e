#pragma once

#include <functional>
#include <optional>
#include <string>

// Plain downloads, without credentials or retries. Only "http" and "https" URLs are read; any other URL, a failure and
// an answer that is no success all give no data.

/// Calls `completion` once, on any thread, perhaps before returning.
void TKVLoadURL(const std::string& url, std::function<void(std::optional<std::string>)> completion);

/// Blocks the calling thread, for at most `timeoutSeconds` of real time.
std::optional<std::string> TKVDataWithContentsOfURL(const std::string& url, double timeoutSeconds);
