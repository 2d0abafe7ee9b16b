/*
 * Lists SCSI generic nodes from a sysfs class folder. Each entry's "device" link ends in an
 * address that ParseScsiAddress splits, and the entry's name gives its device file. The nodes are
 * then sorted by the number after "sg".
 */
#include "platform/scsi/sg_enumeration.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace lumora::scsi {

namespace {
// The whole text must be a non-negative decimal: "", "3a" and "-1" all fail.
bool ParseNumber(std::string_view text, int& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// The number after "sg" orders the nodes as the kernel made them ("sg10" after "sg9").
int NodeNumber(const std::string& name) {
    int number = 0;
    // Names such as "sg" or "sgx" get -1, so they sort before every numbered node.
    return name.size() > 2 && ParseNumber(std::string_view(name).substr(2), number) ? number : -1;
}
}  // namespace

bool ParseScsiAddress(const std::string& text, SgNode& node) {
    int parts[4] = {};
    std::string_view rest(text);
    for (int i = 0; i < 4; ++i) {
        // The first three parts end at a colon and the fourth takes the rest. "2:0:1:0" fills all
        // four, "2:0:1" fails at the third part, and "2:0:1:0:5" fails at the fourth.
        const size_t colon = i < 3 ? rest.find(':') : rest.size();
        if (colon == std::string_view::npos || !ParseNumber(rest.substr(0, colon), parts[i])) {
            return false;
        }
        rest = i < 3 ? rest.substr(colon + 1) : std::string_view();
    }
    node.host = parts[0];
    node.channel = parts[1];
    node.target = parts[2];
    node.lun = parts[3];
    return true;
}

std::vector<SgNode> ListSgNodes(const std::string& class_folder, const std::string& device_folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<int, SgNode>> found;
    std::error_code error;
    // An absent folder sets error and leaves the loop with nothing to visit, so the list comes
    // back empty.
    for (const auto& entry : fs::directory_iterator(class_folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code link_error;
        const fs::path target = fs::read_symlink(entry.path() / "device", link_error);
        SgNode node;
        // Entries whose link cannot be read or does not end in an address are skipped.
        if (link_error || !ParseScsiAddress(target.filename().string(), node)) continue;
        node.path = (fs::path(device_folder) / name).string();
        found.emplace_back(NodeNumber(name), node);
    }
    // std::sort is not stable, so nodes with the same number, such as two -1 entries, may come out
    // in either order.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SgNode> nodes;
    for (auto& [number, node] : found) nodes.push_back(std::move(node));
    return nodes;
}

}  // namespace lumora::scsi
