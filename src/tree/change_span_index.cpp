#include "tree/change_span_index.h"

namespace lumora::AVUndo {

void ChangeSpanIndex::Add(std::string_view path, uint32_t type, uint32_t number) {
    ++count_;
    history_.push_back(newest_);
    newest_ = number;
    if (path.empty() || path.back() == '/') return;
    if (type == kChildReplaced) {
        entries_[std::string(path)].replaced.push_back(number);
    } else if (type == kNodeInserted) {
        entries_[std::string(path)].inserted.push_back(number);
    }
}

void ChangeSpanIndex::DropNewest(std::string_view path, uint32_t type, uint32_t number) {
    if (count_ == 0) return;
    --count_;
    newest_ = history_.back();
    history_.pop_back();
    auto found = entries_.find(std::string(path));
    if (found == entries_.end()) return;
    std::vector<uint32_t>& numbers =
        type == kChildReplaced ? found->second.replaced : found->second.inserted;
    if (!numbers.empty() && numbers.back() == number) numbers.pop_back();
    if (found->second.replaced.empty() && found->second.inserted.empty()) entries_.erase(found);
}

void ChangeSpanIndex::Clear() {
    entries_.clear();
    history_.clear();
    count_ = 0;
    newest_ = 0;
}

bool ChangeSpanIndex::Covers(std::string_view path, uint32_t span_start) const {
    if (entries_.empty()) return false;
    std::string key;
    key.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' && i > 0 && path[i - 1] != '/') {
            key.assign(path.substr(0, i));
            auto found = entries_.find(key);
            if (found != entries_.end() && (Recent(found->second.replaced, span_start) ||
                                            Recent(found->second.inserted, span_start))) {
                return true;
            }
        }
    }
    if (path.empty() || path.back() == '/') return false;
    key.assign(path);
    auto found = entries_.find(key);
    return found != entries_.end() && Recent(found->second.replaced, span_start);
}

}  // namespace lumora::AVUndo
