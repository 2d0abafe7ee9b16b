#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "udf/field_io.h"

namespace lumora::udf {

// A run of 32-bit numbers stored one after another (4 bytes each).
template <class T>
class NumberTable {
  public:
    explicit NumberTable(size_t count = 0) : values_(count) {}

    size_t Count() const { return values_.size(); }
    // The entry, or a spare whose value is never written when the index is out of range.
    T& At(size_t index) { return index < values_.size() ? values_[index] : (spare_ = 0); }
    T At(size_t index) const { return index < values_.size() ? values_[index] : 0; }
    void ClearValues() { std::fill(values_.begin(), values_.end(), T{0}); }
    void Resize(size_t count) { values_.assign(count, T{0}); }

    void Write(const FieldWriter& out) const {
        for (size_t i = 0; i < values_.size(); ++i) {
            out.Number(4 * i, static_cast<uint32_t>(values_[i]));
        }
    }
    void Read(const FieldReader& in) {
        for (size_t i = 0; i < values_.size(); ++i) {
            uint32_t word = 0;
            in.Number(4 * i, word);
            values_[i] = static_cast<T>(word);
        }
    }
    bool operator==(const NumberTable& other) const { return values_ == other.values_; }

  private:
    std::vector<T> values_;
    T spare_ = 0;
};

using Uint32Table = NumberTable<uint32_t>;
using Int32Table = NumberTable<int32_t>;

}  // namespace lumora::udf
