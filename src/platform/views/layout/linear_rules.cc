#include "platform/views/layout/linear_rules.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace {

constexpr double kTolerance = 1e-7;

/// Equations kept in reduced row echelon form.
class Equations {
 public:
  /// Adds the rule as an equation, unless earlier ones already settle it; then it returns how far they miss it.
  double add(LinearRule rule) {
    for (const Row& row : rows_) Eliminate(rule, row);
    const auto pivot = std::ranges::find_if(rule.weights, [](double weight) { return std::abs(weight) > kTolerance; });
    if (pivot == rule.weights.end()) return std::abs(rule.target);
    const size_t column = pivot - rule.weights.begin();
    const double scale = *pivot;
    for (double& weight : rule.weights) weight /= scale;
    rule.target /= scale;
    Row added{column, std::move(rule)};
    for (Row& row : rows_) Eliminate(row.equation, added);
    rows_.push_back(std::move(added));
    return 0;
  }

  /// Adds rules of one priority, starting from whichever leaves the least error.
  void addPeers(std::span<const LinearRule> peers) {
    Equations best;
    double leastError = INFINITY;
    for (size_t first = 0; first < peers.size() && leastError > kTolerance; ++first) {
      Equations trial = *this;
      double error = 0;
      for (size_t i = 0; i < peers.size(); ++i) {
        const LinearRule& rule = peers[(first + i) % peers.size()];
        if (rule.relation == NSLayoutRelation::kEqual) error += trial.add(rule);
      }
      if (first > 0 && !(error < leastError - kTolerance)) continue;
      leastError = error;
      best = std::move(trial);
    }
    *this = std::move(best);
  }

  std::vector<double> solution(size_t variableCount) const {
    std::vector<double> values(variableCount);
    for (const Row& row : rows_) values[row.pivot] = row.equation.target;
    return values;
  }

 private:
  struct Row {
    size_t pivot;
    LinearRule equation;
  };

  static void Eliminate(LinearRule& rule, const Row& row) {
    const double factor = rule.weights[row.pivot];
    if (factor == 0) return;
    for (size_t i = 0; i < rule.weights.size(); ++i) rule.weights[i] -= factor * row.equation.weights[i];
    rule.target -= factor * row.equation.target;
  }

  std::vector<Row> rows_;
};

bool IsBrokenLimit(const LinearRule& rule, const std::vector<double>& values) {
  const double excess = std::inner_product(values.begin(), values.end(), rule.weights.begin(), -rule.target);
  return (rule.relation == NSLayoutRelation::kAtMost && excess > kTolerance) ||
         (rule.relation == NSLayoutRelation::kAtLeast && excess < -kTolerance);
}

}  // namespace

std::vector<double> SolveLinearRules(std::vector<LinearRule> rules, size_t variableCount) {
  std::ranges::stable_sort(rules, std::greater(), &LinearRule::priority);
  while (true) {
    Equations equations;
    for (auto first = rules.begin(); first != rules.end();) {
      const auto last =
          std::find_if(first, rules.end(), [&](const auto& rule) { return rule.priority != first->priority; });
      equations.addPeers({first, last});
      first = last;
    }
    const std::vector<double> values = equations.solution(variableCount);
    // A limit that is overstepped becomes an equation, and the rest gives way around it.
    const auto broken = std::ranges::find_if(rules, [&](const auto& rule) { return IsBrokenLimit(rule, values); });
    if (broken == rules.end()) return values;
    broken->relation = NSLayoutRelation::kEqual;
  }
}
