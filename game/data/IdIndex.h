#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace BaseTable {

// A table's rows by id, read like a std::map (find, at, count, contains, iteration in id
// order) but built in one pass and found in constant time: a table's ids are usually 1 to n
// with few gaps, so a slot per id in their range finds a row by subtraction. Ids spread too
// thinly for that are found by binary search.
template <class Row>
class IdIndex {
 public:
  using key_type = std::int32_t;
  using mapped_type = Row;
  using value_type = std::pair<std::int32_t, Row>;
  using const_iterator = typename std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  IdIndex() = default;
  // `entries` in strictly ascending id order.
  explicit IdIndex(std::vector<value_type> entries) : entries_(std::move(entries)) {
    if (entries_.empty()) return;
    first_ = entries_.front().first;
    const std::int64_t span = std::int64_t{entries_.back().first} - first_ + 1;
    // At most twice as many slots as rows: a few gaps cost little, a sparse table no more than that.
    if (span > 2 * static_cast<std::int64_t>(entries_.size()) + 16) return;
    slots_.assign(static_cast<std::size_t>(span), kGap);
    for (std::size_t i = 0; i < entries_.size(); ++i)
      slots_[static_cast<std::size_t>(std::int64_t{entries_[i].first} - first_)] = static_cast<std::int32_t>(i);
  }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  const_iterator find(std::int32_t id) const {
    if (entries_.empty()) return end();
    if (!slots_.empty()) {
      const std::int64_t slot = std::int64_t{id} - first_;
      if (slot < 0 || slot >= static_cast<std::int64_t>(slots_.size())) return end();
      const std::int32_t at = slots_[static_cast<std::size_t>(slot)];
      return at == kGap ? end() : begin() + at;
    }
    std::size_t lo = 0, hi = entries_.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (entries_[mid].first < id)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo < entries_.size() && entries_[lo].first == id ? begin() + static_cast<std::ptrdiff_t>(lo) : end();
  }
  bool contains(std::int32_t id) const { return find(id) != end(); }
  std::size_t count(std::int32_t id) const { return contains(id) ? 1 : 0; }
  // Throws std::out_of_range naming the id.
  const Row& at(std::int32_t id) const {
    const auto found = find(id);
    if (found == end()) throw std::out_of_range("no record with id " + std::to_string(id));
    return found->second;
  }

  void clear() { *this = IdIndex(); }

  bool operator==(const IdIndex& other) const { return entries_ == other.entries_; }

 private:
  static constexpr std::int32_t kGap = -1;

  std::vector<value_type> entries_;
  std::int32_t first_ = 0;
  std::vector<std::int32_t> slots_;  // id - first_ -> place in entries_; empty when the ids are sparse
};

}  // namespace BaseTable
