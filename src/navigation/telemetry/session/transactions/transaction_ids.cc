#include "navigation/telemetry/session/transactions/transaction_ids.h"

#include "platform/foundation/unicode.h"

namespace {

constexpr size_t kMaxCount = 100;
constexpr size_t kMaxLength = 64;

}  // namespace

std::optional<TransactionIDs> TKVNavigationVerifyTransactionIDs(const TransactionIDs& ids, bool allowEmpty,
                                                                std::string_view errorDomain,
                                                                std::optional<foundation::Error>* error) {
  const auto refuse = [&](std::string reason) {
    if (error)
      *error =
          foundation::Error{std::string(errorDomain), 0, {{foundation::kLocalizedDescriptionKey, std::move(reason)}}};
    return std::nullopt;
  };
  if (ids.empty() && !allowEmpty) return refuse("No transaction IDs provided");
  if (ids.size() > kMaxCount) return refuse("Too many transaction IDs");

  TransactionIDs kept;
  for (const std::string& id : ids) {
    if (!id.empty() && foundation::UTF16Length(id) <= kMaxLength) {
      kept.push_back(id);
    } else if (error) {
      return refuse("Invalid Transaction ID: '" + id + "'");
    }
  }
  if (kept.empty() && !allowEmpty) return std::nullopt;
  return kept;
}
