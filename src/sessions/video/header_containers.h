// Sorted arrays of fixed-size header records: the navigation of imported MPEG video.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/errors.h"
#include "sessions/video_parsers/video_codes.h"

namespace lumora {

/// Where a header's access unit begins and the fields displayed before its first picture.
struct HeaderSortUnit {
    uint64_t offset = 0;
    uint32_t fieldTime = 0;
};

/// The element of sequence-header records: nothing.
struct NullElement {};

/// The element of picture records.
struct PictureHeader {
    uint16_t headerBytes = 0;  ///< bytes from the access unit's start to the picture start code
    uint16_t temporalReference = 0;
    uint8_t fields = 0;
    uint8_t flags = 0;  ///< type 7-6, structure - 1 5-4, tff 3, rff 2, progressive frame 1
};

/// The flags of the end record: an I frame with the top field first.
inline constexpr uint8_t kEndRecordFlags = 0x68;

/// Orders two sort parts ("less than").
using Comparator = bool (*)(const HeaderSortUnit& left, const HeaderSortUnit& right);
/// By field time.
bool TimeComparator(const HeaderSortUnit& left, const HeaderSortUnit& right);
/// By byte offset.
bool HeaderOffsetComparator(const HeaderSortUnit& left, const HeaderSortUnit& right);

/// Record bytes of each element kind in the ".dat" file.
constexpr size_t RecordSize(const NullElement*) {
    return 16;
}
constexpr size_t RecordSize(const bool*) {
    return 16;
}
constexpr size_t RecordSize(const PictureHeader*) {
    return 20;
}

/// A unit: the sort part followed by the element.
template <class Element>
struct HeaderUnit {
    HeaderSortUnit sort;
    Element element{};
};

/// Writes a unit little-endian into its record bytes.
void EncodeRecord(const HeaderUnit<NullElement>& unit, uint8_t* bytes);
void EncodeRecord(const HeaderUnit<bool>& unit, uint8_t* bytes);
void EncodeRecord(const HeaderUnit<PictureHeader>& unit, uint8_t* bytes);
/// Reads a unit from its record bytes, little-endian or with every multi-byte field reversed.
void DecodeRecord(const uint8_t* bytes, bool littleEndian, HeaderUnit<NullElement>& unit);
void DecodeRecord(const uint8_t* bytes, bool littleEndian, HeaderUnit<bool>& unit);
void DecodeRecord(const uint8_t* bytes, bool littleEndian, HeaderUnit<PictureHeader>& unit);

/// A contiguous array of units in field-time order (or byte order once re-sorted), ending in an
/// end record once completed.
template <class Element>
class ContiguousSortedContainer {
  public:
    using Unit = HeaderUnit<Element>;

    /// A position in the container; stepping never leaves it unchecked by callers.
    class Iterator {
      public:
        Iterator() = default;
        Iterator(const ContiguousSortedContainer* container, size_t index)
            : container_(container), index_(index) {}
        const Unit& operator*() const { return container_->units_[index_]; }
        const Unit* operator->() const { return &container_->units_[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator& operator--() {
            --index_;
            return *this;
        }
        size_t Index() const { return index_; }
        bool IsLast() const { return index_ + 1 == container_->units_.size(); }
        bool IsFirst() const { return index_ == 0; }
        bool Valid() const { return container_ != nullptr && index_ < container_->units_.size(); }
        bool operator==(const Iterator& other) const = default;

      private:
        const ContiguousSortedContainer* container_ = nullptr;
        size_t index_ = 0;
    };

    explicit ContiguousSortedContainer(bool writable) : writable_(writable) {}

    size_t Count() const { return units_.size(); }
    const Unit& At(size_t index) const { return units_[index]; }
    const std::vector<Unit>& Units() const { return units_; }
    Iterator Begin() const { return Iterator(this, 0); }
    Iterator Last() const { return Iterator(this, units_.empty() ? 0 : units_.size() - 1); }

    /// Binary search with the unit comparator (see the class notes); a failure clears found, or
    /// raises 'OSer' 0 when no flag is given.
    Iterator Find(const HeaderSortUnit& key, bool before, bool inclusive, bool* found) const {
        const auto less = [this](const Unit& unit, const HeaderSortUnit& value) {
            return comparator_(unit.sort, value);
        };
        const auto greater = [this](const HeaderSortUnit& value, const Unit& unit) {
            return comparator_(value, unit.sort);
        };
        const size_t lower = static_cast<size_t>(
            std::lower_bound(units_.begin(), units_.end(), key, less) - units_.begin());
        const size_t upper = static_cast<size_t>(
            std::upper_bound(units_.begin(), units_.end(), key, greater) - units_.begin());
        size_t index = 0;
        bool ok = false;
        if (!before) {
            index = inclusive ? lower : upper;
            ok = index < units_.size();
        } else {
            const size_t bound = inclusive ? upper : lower;
            ok = bound > 0 && !units_.empty();
            index = ok ? bound - 1 : 0;
        }
        if (found != nullptr) {
            *found = ok;
        } else if (!ok) {
            throw BR_X(kDomainOS, 0);
        }
        return Iterator(this, index);
    }

    /// Appends a unit; the container is marked modified even when it refuses.
    void Add(const Unit& unit) {
        modified_ = true;
        if (!writable_) {
            ThrowIfDVDErrMsg(video_code::kReadOnlyContainer,
                             "Container was opened with read permission.  Adding an element is "
                             "not allowed.");
        }
        if (completed_) {
            ThrowIfDVDErrMsg(video_code::kCompletedContainer,
                             "Adding an element to a container that has already been completed "
                             "is not allowed");
        }
        units_.push_back(unit);
    }

    /// Removes the trailing units that begin at or past offset (a unit begins where its entry's
    /// bytes do), so that no unit is left without bytes; refused like Add once completed.
    void DropFrom(uint64_t offset) {
        modified_ = true;
        if (!writable_) {
            ThrowIfDVDErrMsg(video_code::kReadOnlyContainer,
                             "Container was opened with read permission.  Removing elements is "
                             "not allowed.");
        }
        if (completed_) {
            ThrowIfDVDErrMsg(video_code::kCompletedContainer,
                             "Removing elements from a container that has already been completed "
                             "is not allowed");
        }
        while (!units_.empty() && units_.back().sort.offset >= offset) units_.pop_back();
    }

    void CompleteEdits() { completed_ = true; }
    bool IsCompleted() const { return completed_; }
    bool IsModified() const { return modified_; }
    bool IsWritable() const { return writable_; }
    void ClearModified() { modified_ = false; }

    /// Installs another order and sorts every unit but the end record by it (stable).
    void SortBy(Comparator comparator) {
        comparator_ = comparator;
        if (units_.size() < 2) return;
        std::stable_sort(
            units_.begin(), units_.end() - 1,
            [comparator](const Unit& a, const Unit& b) { return comparator(a.sort, b.sort); });
    }

    /// Fills a loaded container (completed, not modified).
    void Assign(std::vector<Unit> units) {
        units_ = std::move(units);
        completed_ = true;
        modified_ = false;
    }

  private:
    std::vector<Unit> units_;
    Comparator comparator_ = TimeComparator;
    bool writable_;
    bool completed_ = false;
    bool modified_ = false;
};

using SeqHeaderContainer = ContiguousSortedContainer<NullElement>;
using GOPHeaderContainer = ContiguousSortedContainer<bool>;
using PicHeaderContainer = ContiguousSortedContainer<PictureHeader>;

}  // namespace lumora
