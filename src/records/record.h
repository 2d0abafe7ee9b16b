// The uniform record operations shared by every fixed-layout information record.
//
// A record class derives from Record<Class, bytes> and declares, in file order, its fields,
// reserved gaps, member records and fixed-count vectors in Declare(v), and its element vectors
// (variable-count elements, each in its own storage) in Vectors(v). From these two lists the
// base binds, clears, copies, moves, writes, sizes and dumps the record. A class overrides
// AttachElements to size its element vectors from its counts, and Layout and Size where its
// counts, start offsets or end addresses follow from those vectors.
//
// Element vectors belong to records in their own storage: a member record bound inside its
// holder's bytes has none of its own, except a root's members, which are never copied.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/bsp_atom.h"
#include "records/bsp_molecule.h"
#include "records/byte_stream.h"
#include "records/record_visitors.h"

namespace lumora {

/// Base of a record class D whose own storage is N bytes.
template <class D, std::uint32_t N>
class Record : public BSPMolecule {
  public:
    /// The bytes of the record's own fields, member records and fixed-count vectors.
    static constexpr std::uint32_t kSize = N;

    /// Binds the record at *cursor and advances the cursor by kSize, or, when there is no cursor
    /// byte, to its own zeroed storage (a second such call changes nothing but the parent); then
    /// sizes the element vectors from the counts and attaches each element to its own storage.
    void Attach(Byte** cursor = nullptr, BSPMolecule* holder = nullptr) {
        parent = holder;
        attached = true;
        Byte* at = cursor != nullptr ? *cursor : nullptr;
        if (at == nullptr) {
            if (mOwnStorage) return;
            mStorage.fill(0);
            mOwnStorage = true;
            BindFixed(mStorage.data(), false);
        } else {
            if (!mOwnStorage && buffer == at) {
                *cursor = at + N;
                return;
            }
            mOwnStorage = false;
            BindFixed(at, false);
            *cursor = at + N;
        }
        Self().AttachElements();
    }

    /// Attach over the bytes from *cursor that belong to the record and its elements: refuses
    /// when the record or the elements its counts claim need more bytes than are there, so that
    /// damaged counts or end addresses never size vectors past the input. A refused attach
    /// leaves the record and the cursor as they were.
    void AttachWithin(Byte** cursor, std::size_t bytes, BSPMolecule* holder = nullptr) {
        if (cursor == nullptr || *cursor == nullptr)
            throw std::range_error("BitEngineGet32:  Buffer not set");
        if (bytes < N)
            throw std::runtime_error("Record data ends early: " + std::to_string(bytes) + " of " +
                                     std::to_string(N) + " bytes there");
        {
            // A trial record meets any refusal first, so that this one is bound only to bytes
            // that are known to attach whole.
            record_detail::ElementBytesLimit limit(bytes - N, *cursor + bytes);
            D trial;
            Byte* probe = *cursor;
            trial.Attach(&probe, holder);
        }
        record_detail::ElementBytesLimit limit(bytes - N, *cursor + bytes);
        Attach(cursor, holder);
    }

    /// Parses the record in place: at *cursor, or in its own storage filled with exactly kSize
    /// bytes read from the source (all zeros without a source); member records parse in place
    /// too. A short source throws and leaves the record as it was.
    void AttachFromStream(ByteSource* source, Byte** cursor, BSPMolecule* holder) {
        Byte* at = cursor != nullptr ? *cursor : nullptr;
        if (at == nullptr) {
            std::array<Byte, N> bytes{};
            ReadBytes(source, bytes.data(), N);
            parent = holder;
            attached = true;
            mStorage = bytes;
            if (!mOwnStorage) {
                mOwnStorage = true;
                BindFixed(mStorage.data(), true);
            }
        } else {
            parent = holder;
            attached = true;
            mOwnStorage = false;
            BindFixed(at, true);
            *cursor = at + N;
        }
    }

    /// Writes the record's bytes and then its elements, laying it out first when relayout is set.
    void Write(ByteSink& sink, bool relayout = false) {
        if (relayout) Self().Layout(0, this);
        if constexpr (N > 0) {
            if (buffer == nullptr) throw std::range_error("BitEngineGet32:  Buffer not set");
            WriteBytes(sink, buffer, N);
        }
        record_detail::ElementWriter writer{sink};
        Self().Vectors(writer);
    }

    /// Copies every value of an attached record of the same class, sizing the element vectors
    /// like the source's and binding added elements to their own storage first.
    void CopyFrom(const D& source) {
        if (&source == this) return;
        if constexpr (N > 0) {
            if (source.buffer == nullptr) throw std::range_error("BitEngineGet32:  Buffer not set");
            if (buffer == nullptr) throw std::range_error("BitEngineSet32:  Buffer not set");
            std::memmove(buffer, source.buffer, N);
        }
        record_detail::VectorList from;
        const_cast<D&>(source).Vectors(from);
        record_detail::VectorCopier copier{from, this};
        Self().Vectors(copier);
    }

    /// Sets every field to its default and clears every member and element; sizes stay.
    void Clear() {
        record_detail::Clearer clearer;
        Self().Declare(clearer);
        record_detail::ElementClearer elements;
        Self().Vectors(elements);
    }

    /// Sets the parent and lays the elements out after the record's bytes; returns the offset
    /// after the record and its elements.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        return LayoutElements(offset + N);
    }

    /// The offset after the record and its elements; changes nothing.
    std::uint32_t Size(std::uint32_t offset) const { return SizeElements(offset + N); }

    /// Prints every field and element, indented by indent levels.
    void Dump(std::ostream& out, int indent = 0) const {
        D& self = const_cast<D&>(Self());
        record_detail::Dumper dumper(out, indent);
        self.Declare(dumper);
        self.Vectors(dumper);
    }

    /// True when the record is bound to its own storage rather than inside a holder.
    bool BoundToOwnStorage() const { return mOwnStorage; }

    /// No element vectors unless the class declares them.
    template <class V>
    void Vectors(V&) {}
    /// Nothing to size unless the class has element vectors.
    void AttachElements() {}

  protected:
    Record() = default;

    std::uint32_t LayoutElements(std::uint32_t offset) {
        record_detail::ElementLayout layout{offset, this};
        Self().Vectors(layout);
        return layout.offset;
    }

    std::uint32_t SizeElements(std::uint32_t offset) const {
        record_detail::ElementSize size{offset};
        const_cast<D&>(Self()).Vectors(size);
        return size.offset;
    }

    void CopyConstruct(const D& source) {
        if (!source.attached) return;
        Attach();
        CopyFrom(source);
    }

    // A record already bound (in its own storage or inside a holder's bytes) keeps its binding,
    // so that assigning to a member changes the holder's bytes.
    void CopyAssign(const D& source) {
        if (&source == this || !source.attached) return;
        if (buffer == nullptr) Attach();
        CopyFrom(source);
    }

    // A record in its own storage moves by copying its bytes and taking over its element
    // vectors, then re-binding its fields to the new storage; elements keep their addresses.
    void MoveConstruct(D& source) {
        if (!source.attached) return;
        if (!source.mOwnStorage) return CopyConstruct(source);
        parent = source.parent;
        TakeOver(source);
    }

    void MoveAssign(D& source) {
        if (&source == this || !source.attached) return;
        if (!source.mOwnStorage || (buffer != nullptr && !mOwnStorage)) return CopyAssign(source);
        parent = source.parent;
        TakeOver(source);
    }

  private:
    D& Self() { return static_cast<D&>(*this); }
    const D& Self() const { return static_cast<const D&>(*this); }

    void BindFixed(Byte* at, bool from_stream) {
        buffer = at;
        record_detail::Binder binder(this, at, from_stream);
        Self().Declare(binder);
        if (binder.BitsBound() != std::size_t{N} * 8)
            throw std::logic_error("Internal error: a record declares " +
                                   std::to_string(binder.BitsBound()) + " bits for " +
                                   std::to_string(N) + " bytes");
    }

    void TakeOver(D& source) {
        attached = true;
        mStorage = source.mStorage;
        if (!mOwnStorage) {
            mOwnStorage = true;
            BindFixed(mStorage.data(), false);
        }
        record_detail::VectorList from;
        source.Vectors(from);
        record_detail::VectorMover mover{from, this};
        Self().Vectors(mover);
    }

    std::array<Byte, N> mStorage{};
    bool mOwnStorage = false;
};

}  // namespace lumora

/// Gives a record class the copy and move operations of a value: a copy or a moved-to record
/// is bound to its own storage and holds the source's values and elements.
#define LUMORA_RECORD_VALUE(Class)             \
  public:                                      \
    Class() = default;                         \
    Class(const Class& other) : Class() {      \
        this->CopyConstruct(other);            \
    }                                          \
    Class(Class&& other) noexcept : Class() {  \
        this->MoveConstruct(other);            \
    }                                          \
    Class& operator=(const Class& other) {     \
        this->CopyAssign(other);               \
        return *this;                          \
    }                                          \
    Class& operator=(Class&& other) noexcept { \
        this->MoveAssign(other);               \
        return *this;                          \
    }                                          \
    ~Class() override = default;
