// Visitors that walk a record's field declaration and its element vectors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "records/bsp_atom.h"
#include "records/bsp_molecule.h"

namespace lumora::record_detail {

/// Binds each declared field, gap and member record at an advancing cursor.
class Binder {
  public:
    Binder(BSPMolecule* owner, Byte* at, bool from_stream)
        : mOwner(owner), mStart(at), mCursor(at), mFromStream(from_stream) {}

    void Field(BSPAtom& atom, const char*, int width, std::uint64_t = 0) {
        atom.Bind(mCursor, mBit, width);
    }
    template <std::size_t K>
    void Fields(std::array<BSPAtom, K>& atoms, const char* name, int width, std::uint64_t = 0) {
        for (BSPAtom& atom : atoms) Field(atom, name, width);
    }
    void Skip(std::uint32_t bits) { SkipBits(mCursor, mBit, bits); }
    template <class R>
    void Member(R& record, const char*) {
        RequireByteBoundary();
        if (mFromStream)
            record.AttachFromStream(nullptr, &mCursor, mOwner);
        else
            record.Attach(&mCursor, mOwner);
    }
    template <class R, std::size_t K>
    void Members(std::array<R, K>& records, const char* name) {
        for (R& record : records) Member(record, name);
    }

    std::size_t BitsBound() const { return static_cast<std::size_t>(mCursor - mStart) * 8 + mBit; }

  private:
    void RequireByteBoundary() const;

    BSPMolecule* mOwner;
    Byte* mStart;
    Byte* mCursor;
    std::uint32_t mBit = 0;
    bool mFromStream;
};

/// Sets each declared field to its default and clears each member record.
struct Clearer {
    void Field(BSPAtom& atom, const char*, int, std::uint64_t value = 0) { atom.Set64(value); }
    template <std::size_t K>
    void Fields(std::array<BSPAtom, K>& atoms, const char*, int, std::uint64_t value = 0) {
        for (BSPAtom& atom : atoms) atom.Set64(value);
    }
    void Skip(std::uint32_t) {}
    template <class R>
    void Member(R& record, const char*) {
        record.Clear();
    }
    template <class R, std::size_t K>
    void Members(std::array<R, K>& records, const char*) {
        for (R& record : records) record.Clear();
    }
};

/// Prints each declared field as "name = value", one per line.
class Dumper {
  public:
    Dumper(std::ostream& out, int indent) : mOut(out), mIndent(indent) {}

    void Field(BSPAtom& atom, const char* name, int, std::uint64_t = 0) {
        Line() << name << " = " << atom.Get64() << '\n';
    }
    template <std::size_t K>
    void Fields(std::array<BSPAtom, K>& atoms, const char* name, int, std::uint64_t = 0) {
        Line() << name << " =";
        for (BSPAtom& atom : atoms) mOut << ' ' << atom.Get64();
        mOut << '\n';
    }
    void Skip(std::uint32_t) {}
    template <class R>
    void Member(R& record, const char* name) {
        Line() << name << ":\n";
        record.Dump(mOut, mIndent + 1);
    }
    template <class R, std::size_t K>
    void Members(std::array<R, K>& records, const char* name) {
        for (std::size_t i = 0; i < K; ++i) {
            Line() << name << '[' << i << "]:\n";
            records[i].Dump(mOut, mIndent + 1);
        }
    }
    template <class T>
    void Vector(std::vector<T>& elements, const char* name) {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            Line() << name << '[' << i << "]:\n";
            elements[i].Dump(mOut, mIndent + 1);
        }
    }

  private:
    std::ostream& Line() { return mOut << std::string(2 * static_cast<std::size_t>(mIndent), ' '); }

    std::ostream& mOut;
    int mIndent;
};

/// Bytes that the elements sized during a bounded attach may still claim (see ElementBytesLimit).
inline thread_local std::uint64_t tElementBytesLeft = ~std::uint64_t{0};

/// The end of the input bytes during a bounded attach; null when the caller vouches for them.
inline thread_local const Byte* tInputEnd = nullptr;

/// Limits, for its lifetime, the bytes the elements sized from counts may claim in total, and
/// the input that records taking element values from the bytes may read (up to input_end).
class ElementBytesLimit {
  public:
    ElementBytesLimit(std::uint64_t bytes, const Byte* input_end)
        : mOuter(tElementBytesLeft), mOuterEnd(tInputEnd) {
        tElementBytesLeft = bytes < mOuter ? bytes : mOuter;
        if (mOuterEnd == nullptr || input_end < mOuterEnd) tInputEnd = input_end;
    }
    ElementBytesLimit(const ElementBytesLimit&) = delete;
    ElementBytesLimit& operator=(const ElementBytesLimit&) = delete;
    ~ElementBytesLimit() {
        tElementBytesLeft = mOuter;
        tInputEnd = mOuterEnd;
    }

  private:
    std::uint64_t mOuter;
    const Byte* mOuterEnd;
};

/// Copies n bytes of input at from (checked against the input's end during a bounded attach)
/// into an element's own storage.
void CopyInputBytes(Byte* to, const Byte* from, std::uint64_t n);

/// Takes count elements of element_size bytes from the limit; throws when they would pass it.
void ClaimElementBytes(std::uint64_t count, std::uint32_t element_size);

/// Resizes an element vector and attaches every element to its own storage under the holder.
template <class T>
void AttachVector(std::vector<T>& elements, std::size_t count, BSPMolecule* holder) {
    ClaimElementBytes(count, T::kSize);
    elements.resize(count);
    for (T& element : elements) element.Attach(nullptr, holder);
}

/// Sizes target like source, binding added elements to their own storage, and copies values.
template <class T>
void CopyVector(std::vector<T>& target, const std::vector<T>& source, BSPMolecule* holder) {
    const std::size_t kept = target.size();
    target.resize(source.size());
    for (std::size_t i = kept; i < target.size(); ++i) target[i].Attach(nullptr, holder);
    for (std::size_t i = 0; i < target.size(); ++i) target[i].CopyFrom(source[i]);
}

/// Element-vector visitors for the uniform record operations.
struct ElementWriter {
    ByteSink& sink;
    template <class T>
    void Vector(std::vector<T>& elements, const char*) {
        for (T& element : elements) element.Write(sink, false);
    }
};

struct ElementClearer {
    template <class T>
    void Vector(std::vector<T>& elements, const char*) {
        for (T& element : elements) element.Clear();
    }
};

struct ElementLayout {
    std::uint32_t offset;
    BSPMolecule* holder;
    template <class T>
    void Vector(std::vector<T>& elements, const char*) {
        for (T& element : elements) offset = element.Layout(offset, holder);
    }
};

struct ElementSize {
    std::uint32_t offset;
    template <class T>
    void Vector(std::vector<T>& elements, const char*) {
        for (const T& element : elements) offset = element.Size(offset);
    }
};

/// Collects the addresses of a record's element vectors in declaration order.
class VectorList {
  public:
    template <class T>
    void Vector(std::vector<T>& elements, const char*) {
        mVectors.at(mCount++) = &elements;
    }
    void* At(std::size_t i) const { return mVectors[i]; }

  private:
    std::array<void*, 8> mVectors{};
    std::size_t mCount = 0;
};

/// Copies each element vector from the same vector of another record of the same class.
struct VectorCopier {
    const VectorList& source;
    BSPMolecule* holder;
    std::size_t index = 0;
    template <class T>
    void Vector(std::vector<T>& elements, const char*) {
        CopyVector(elements, *static_cast<const std::vector<T>*>(source.At(index++)), holder);
    }
};

/// Takes over each element vector of another record of the same class.
struct VectorMover {
    const VectorList& source;
    BSPMolecule* holder;
    std::size_t index = 0;
    template <class T>
    void Vector(std::vector<T>& elements, const char*) {
        elements = std::move(*static_cast<std::vector<T>*>(source.At(index++)));
        for (T& element : elements) element.parent = holder;
    }
};

}  // namespace lumora::record_detail
