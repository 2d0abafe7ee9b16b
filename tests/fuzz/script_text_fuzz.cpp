// Feeds arbitrary text to the script text reader: it must answer a node or its parse error,
// never read outside its input, and a node it answers must write out as text that reads back
// to the same text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"
#include "tree/text_writer.h"

namespace {

lumora::AVTreeNodeRef Parse(const std::string& text) {
    std::istringstream in(text);
    return lumora::AVTreeNodeRef(lumora::ParseAVTree(in));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    lumora::AVTreeNodeRef node;
    try {
        node = Parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!node) __builtin_trap();
    std::ostringstream first;
    try {
        lumora::WriteAVTree(first, *node);
    } catch (const std::exception&) {
        return 0;  // a value with no text form is refused, never written cut
    }
    std::ostringstream second;
    lumora::WriteAVTree(second, *Parse(first.str()));
    if (second.str() != first.str()) __builtin_trap();
    return 0;
}
