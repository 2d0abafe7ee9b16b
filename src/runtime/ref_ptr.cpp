/*
 * Drops one owner's share of a block, destroying the object through its stored deleter at zero.
 */
#include "runtime/ref_ptr.h"

namespace lumora::ref_ptr_detail {

void Release(Block* block) {
    if (--block->count != 0) return;
    block->destroy(block->object);
    delete block;
}

}  // namespace lumora::ref_ptr_detail
