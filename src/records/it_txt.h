// A one-byte record: a byte of item text, also one byte of a subpicture command.
#pragma once

#include "records/record.h"

namespace lumora {

/// One byte held as a record of one 8-bit field.
class IT_TXT : public Record<IT_TXT, 1> {
    LUMORA_RECORD_VALUE(IT_TXT)
    BSPAtom value;

    template <class V>
    void Declare(V& v) {
        v.Field(value, "value", 8);
    }
};

}  // namespace lumora
