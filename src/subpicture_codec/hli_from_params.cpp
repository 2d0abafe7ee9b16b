/*
 * Fills a highlight-information record from a parameter tree and writes it in one piece. Each
 * integer goes through a range check against its field before it is set, and times are converted
 * from seconds to 90000 ticks per second. Button entries are laid out so that each group gets an
 * equal share of the button table. Since the record reaches the sink only at the end, the
 * table-overflow error and the range errors of Store and StoreTime leave the sink untouched.
 */
#include "subpicture_codec/hli_from_params.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "records/hli.h"
#include "runtime/errors.h"
#include "subpicture_codec/subpicture_unit.h"

namespace lumora {
namespace {

constexpr std::uint32_t kNoTime = 0xFFFFFFFF;  // what -1.0 s stands for
constexpr double kTicksPerSecond = 90000.0;

std::int64_t IntKey(const AVTreeNode& tree, const std::string& key) {
    return tree.Get(key)->GetInt();
}

// Every value reaches its field whole: a cut one would place or colour a button elsewhere.
void Store(BSPAtom& field, std::int64_t value, const std::string& key) {
    // Negative values and values above field.Max() are both refused. The comparison is made on the
    // 64-bit value, so a large tree value cannot wrap into range before the check.
    if (value < 0 || static_cast<std::uint64_t>(value) > field.Max())
        throw std::runtime_error("Highlight value \"" + key + "\" " + std::to_string(value) +
                                 " is outside 0 to " + std::to_string(field.Max()));
    field.Set64(static_cast<std::uint64_t>(value));
}

void StoreKey(BSPAtom& field, const AVTreeNode& tree, const std::string& key) {
    Store(field, IntKey(tree, key), key);
}

// Integer and double seconds are both accepted. Exactly -1.0 stores kNoTime; any other value is
// rounded to the nearest tick, so 1.5 s gives floor(135000.5) = 135000.
void StoreTime(BSPAtom& field, const AVTreeNode& tree, const std::string& key) {
    const AVTreeNode& node = *tree.Get(key);
    const double seconds = node.NodeType() == tInt ? node.GetInt() : node.GetDouble();
    if (seconds == -1.0) {
        field.Set(kNoTime);
        return;
    }
    const double ticks = std::floor(seconds * kTicksPerSecond + 0.5);
    // The bound excludes 4294967295 itself, so a real time never equals kNoTime, and NaN fails the
    // check as well. A tiny negative such as -0.000001 s still rounds to 0 and is kept.
    if (!(ticks >= 0.0 && ticks < 4294967295.0))
        throw std::runtime_error("Highlight time \"" + key + "\" " + std::to_string(seconds) +
                                 " s is outside 0 to 47721 s");
    field.Set(static_cast<std::uint32_t>(ticks));
}

// Each subtree must hold all four keys e2, e1, pat and back: the colour subtree fills the colour
// fields, and the contrast subtree fills the matching contrast fields.
void StoreColours(SL_COLI& colours, const AVTreeNode& scheme, const char* colourKey,
                  const char* contrastKey) {
    const AVTreeNode& c = *scheme.Get(colourKey);
    const AVTreeNode& k = *scheme.Get(contrastKey);
    StoreKey(colours.emphasis2Color, c, "e2");
    StoreKey(colours.emphasis1Color, c, "e1");
    StoreKey(colours.patternColor, c, "pat");
    StoreKey(colours.backgroundColor, c, "back");
    StoreKey(colours.emphasis2Contrast, k, "e2");
    StoreKey(colours.emphasis1Contrast, k, "e1");
    StoreKey(colours.patternContrast, k, "pat");
    StoreKey(colours.backgroundContrast, k, "back");
}

// number is the button's 1-based place within its group, so button 3 with upperButton 0 stores 3
// as its upper neighbour.
void StoreButton(BTNI& entry, const AVTreeNode& button, std::int64_t number) {
    StoreKey(entry.BTN_POSI.BTN_COLN, button, "buttonColor");
    StoreKey(entry.BTN_POSI.startX, button, "left");
    StoreKey(entry.BTN_POSI.endX, button, "right");
    StoreKey(entry.BTN_POSI.startY, button, "top");
    StoreKey(entry.BTN_POSI.endY, button, "bottom");
    entry.BTN_POSI.AUTO_ACTN_MD.Set(button.Get("selectionAction")->GetBool() ? 1 : 0);
    // A neighbour of 0 stands for the button itself.
    auto neighbour = [&](BSPAtom& field, const char* key) {
        const std::int64_t value = IntKey(button, key);
        Store(field, value == 0 ? number : value, key);
    };
    neighbour(entry.AJBTN_POSI.upper, "upperButton");
    neighbour(entry.AJBTN_POSI.lower, "lowerButton");
    neighbour(entry.AJBTN_POSI.left, "leftButton");
    neighbour(entry.AJBTN_POSI.right, "rightButton");
}

}  // namespace

void WriteHLIFromParams(const AVTreeNode& params, ByteSink& out) {
    HLI hli;
    hli.Attach();
    hli.Clear();
    const std::int64_t buttonCount = IntKey(params, "buttonCount");
    const std::int64_t groups = IntKey(params, "nButtonGroups");
    // This check runs before any field is filled. With one to three groups, each group gets
    // kButtons / groups entries, so two groups allow half the table each. A group count outside 1
    // to 3 skips the check and must still fit BTNGR_Ns at the Store below.
    if (groups >= 1 && groups <= 3 &&
        buttonCount > static_cast<std::int64_t>(BTNIT::kButtons) / groups)
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "Highlight of " + std::to_string(groups) + " button groups holds at most " +
                           std::to_string(BTNIT::kButtons / static_cast<std::size_t>(groups)) +
                           " buttons per group, not " + std::to_string(buttonCount));

    HL_GI& general = hli.HL_GI;
    StoreTime(general.HLI_S_PTM, params, "time");
    StoreTime(general.HLI_E_PTM, params, "duration");
    StoreTime(general.BTN_SL_E_PTM, params, "selectDuration");
    Store(general.BTN_MD.BTNGR_Ns, groups, "nButtonGroups");
    StoreKey(general.BTN_MD.BTNGR1_DSP_TY, params, "group1DisplayType");
    StoreKey(general.BTN_MD.BTNGR2_DSP_TY, params, "group2DisplayType");
    StoreKey(general.BTN_MD.BTNGR3_DSP_TY, params, "group3DisplayType");
    StoreKey(general.BTN_OFN, params, "buttonOffset");
    Store(general.BTN_Ns, buttonCount, "buttonCount");
    StoreKey(general.NSL_BTN_Ns, params, "nNumericalSelectButtons");
    StoreKey(general.FOSL_BTNN, params, "forceSelect");
    StoreKey(general.FOAC_BTNN, params, "forceActive");

    // All three colour schemes are read whatever the group count, so buttonColor1 to buttonColor3
    // must always be present.
    for (std::size_t n = 1; n <= 3; ++n) {
        const AVTreeNode& scheme = *params.Get("buttonColor" + std::to_string(n));
        BTN_COLI& entry = hli.BTN_COLIT.BTN_COLI[n - 1];
        StoreColours(entry.SL_COLI, scheme, "selectionColor", "selectionContrast");
        StoreColours(entry.AC_COLI, scheme, "actionColor", "actionContrast");
    }

    if (groups >= 1) {
        const std::int64_t perGroup = static_cast<std::int64_t>(BTNIT::kButtons) / groups;
        for (std::int64_t g = 1; g <= groups; ++g) {
            const AVTreeNode& buttons = *params.Get("buttons" + std::to_string(g));
            // Every group's array supplies the same buttonCount entries.
            for (std::int64_t j = 1; j <= buttonCount; ++j) {
                // An array shorter than the count throws the tree's out-of-range error.
                const AVTreeNode& button = *buttons.GetChild(static_cast<std::size_t>(j - 1));
                // Button j of group g lands in slot (g-1)*perGroup + j-1, so with two groups the
                // first button of group 2 takes slot perGroup.
                StoreButton(hli.BTNIT.BTNI[static_cast<std::size_t>((g - 1) * perGroup + j - 1)],
                            button, j);
            }
        }
    }
    // This is the only write to out; each failure above throws before it.
    hli.Write(out);
}

}  // namespace lumora
