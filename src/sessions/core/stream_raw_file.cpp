// What a stream knows of its raw file: its date, whether it changed, what opening it costs.
#include "files/paths/file_location.h"
#include "runtime/errors.h"
#include "sessions/core/base_stream.h"
#include "sessions/core/session_codes.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

// The date is read once and kept in data_->modDate. Proxies and promises answer 0 without storing
// it. A failed lookup stores 0, so the lookup is not tried again.
int32_t DVDBaseStream::GetModDate() {
    if (data_->modDate != DVDBaseStreamData::kDateUnread) return data_->modDate;
    if (proxy_ || promise_) return 0;
    try {
        FileSpec spec;
        GetFileSpec(GetRawFileKey(), spec);
        data_->modDate = spec.ModifiedDate();
    } catch (...) {
        data_->modDate = 0;
    }
    return data_->modDate;
}

// Raises when there is no stream data or no tree. A stream without data, or a proxy, counts as
// unmodified. A tree without AssetModDate counts as modified.
bool DVDBaseStream::IsAssetModified() {
    if (data_ == nullptr) ThrowDVDErrMsg(code::kNoStreamData, "no stream data available");
    const AVTree* tree = data_->StreamTree();
    if (tree == nullptr) ThrowDVDErrMsg(code::kNoStreamData, "no stream tree available");
    if (!HasData() || proxy_) return false;
    const AVTreeNode* date = tree->FindChild("AssetModDate");
    if (date == nullptr) return true;
    return date->GetInt() != GetModDate();
}

int32_t DVDBaseStream::ComputeOpenCost() {
    if (openCost_ != 0) return openCost_;
    if (!HasData()) return 0;
    if (!IsOpenCostWaived()) {
        std::string path;
        GetRawFileFullPath(path);
        // openCost_ stays 0 when the cost is waived, so each call checks again. Example: a
        // segmented file of 5,000,000,000 bytes gives 5,000,000,000 >> 31 = 2, plus 1, so 3.
        if (FileSpec(path).IsSegmented()) {
            // One file per started 2^31 bytes.
            openCost_ = static_cast<int32_t>(static_cast<uint64_t>(GetSize(false)) >> 31) + 1;
        } else {
            openCost_ = 1;
        }
    }
    return openCost_;
}

}  // namespace lumora
