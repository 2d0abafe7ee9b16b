#include "tree/text_sink.h"

namespace lumora {

namespace {

// Large enough that a stream or string sees few hand-overs, small enough to stay in the cache.
constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

TextSink::TextSink() : block_(new char[kBlockSize]), blockSize_(kBlockSize) {
    begin_ = next_ = block_.get();
    end_ = begin_ + blockSize_;
}

TextSink::TextSink(std::ostream& out) : TextSink() {
    stream_ = &out;
}

TextSink::TextSink(std::string& out) : TextSink() {
    text_ = &out;
}

void TextSink::Flush() {
    const auto size = static_cast<size_t>(next_ - begin_);
    if (size == 0) return;
    if (stream_ != nullptr) {
        stream_->write(begin_, static_cast<std::streamsize>(size));
    } else if (text_ != nullptr) {
        text_->append(begin_, size);
    }
    handedOn_ += size;
    next_ = begin_;
}

void TextSink::MakeRoom(size_t size) {
    Flush();
    // A piece larger than the block (a long string) gets a block of its own size.
    if (size > blockSize_) {
        block_.reset(new char[size]);
        blockSize_ = size;
        begin_ = next_ = block_.get();
        end_ = begin_ + blockSize_;
    }
}

}  // namespace lumora
