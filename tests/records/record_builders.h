// Small helpers that fill records the way the navigation builder does.
#pragma once

#include <vector>

#include "records/bsp_molecule.h"
#include "records/byte_stream.h"

namespace lumora::testing {

/// Appends an element attached to its own storage and cleared.
template <class T>
T& Add(std::vector<T>& elements, BSPMolecule* holder) {
    elements.emplace_back();
    elements.back().Attach(nullptr, holder);
    elements.back().Clear();
    return elements.back();
}

/// Appends count cleared elements.
template <class T>
void AddMany(std::vector<T>& elements, std::size_t count, BSPMolecule* holder) {
    for (std::size_t i = 0; i < count; ++i) Add(elements, holder);
}

/// Attaches a record to its own storage and clears it.
template <class R>
R& Prepare(R& record) {
    record.Attach();
    record.Clear();
    return record;
}

/// A record attached to its own storage and cleared.
template <class R>
R Fresh() {
    R record;
    return std::move(Prepare(record));
}

/// The bytes a record writes without laying itself out again.
template <class R>
std::vector<Byte> Written(R& record) {
    MemorySink sink;
    record.Write(sink, false);
    return sink.Bytes();
}

}  // namespace lumora::testing
