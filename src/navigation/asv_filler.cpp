/*
 * Fills the audio still video set information from the still-video plan. It checks the plan's
 * limits, writes the unit table (identifier, attributes, palette, per-unit still counts and first
 * addresses), writes one address map entry per still, then lays the record out to give the plan
 * its sector count. Run keeps this order: the checks bound the offsets the address map stores, and
 * the layout comes after every entry exists.
 */
#include "navigation/asv_filler.h"

#include <string>

#include "navigation/audio_video_codes.h"
#include "planning/asvs_plan.h"
#include "records/block_rounding.h"
#include "records/record_errors.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr char kIdentifier[] = "DVDAUDIOASVS";
constexpr uint32_t kMaxUnits = 99;
constexpr uint32_t kMaxStillDistance = 0xFFFF;

}  // namespace

CASVFiller::CASVFiller(ASVSPlan& plan) : plan_(plan), asvsi_(plan.GetASVSI()) {}

void CASVFiller::Run() {
    CheckLimits();
    FillASVUI();
    FillASV_ADMAP();
    LayoutASVSI();
}

void CASVFiller::CheckLimits() const {
    const auto& units = plan_.Units();
    // Allows at most 99 units, and below at most 255 stills per unit.
    if (units.size() > kMaxUnits) ThrowValueTooLarge("Still-video units", units.size(), kMaxUnits);
    for (const CASVUNode& unit : units) {
        if (unit.Stills().size() > 0xFF) {
            ThrowValueTooLarge("Stills of still-video unit " + unit.Name(), unit.Stills().size(),
                               0xFF);
        }
        if (unit.Stills().empty()) continue;
        const uint32_t first = unit.Stills().front().FirstLBN();
        for (const CASVNode& still : unit.Stills()) {
            // Worked in 64 bits, so a still before the unit's first wraps to a huge distance. That
            // case and any distance over 0xFFFF both throw: a first still at 1000 and a still at
            // 66600 give 65600, which is over 65535.
            const uint64_t distance = uint64_t{still.FirstLBN()} - first;
            if (still.FirstLBN() < first || distance > kMaxStillDistance) {
                ThrowValueTooLarge("Sectors from the first still of still-video unit " +
                                       unit.Name() + " to still " + still.Name(),
                                   distance, kMaxStillDistance);
            }
        }
    }
}

void CASVFiller::FillASVUI() {
    ASVUI& info = asvsi_.ASVUI;
    // Each identifier field takes one character of kIdentifier.
    for (size_t i = 0; i < info.identifier.size(); ++i) {
        info.identifier[i].Set(static_cast<uint8_t>(kIdentifier[i]));
    }
    info.ASVU_Ns.SetCount(plan_.Units().size());

    // One attribute entry per planned attribute; the display mode and button value are range
    // checked by their fields.
    for (int32_t i = 0; i < plan_.AttributeCount(); ++i) {
        const ASVSVideoAttributes& from = plan_.Attribute(i);
        ASVU_ATR& to = info.ASVU_ATR.at(static_cast<size_t>(i));
        to.compressionMode.Set(AudioZoneCompressionCode(from.compression_mode));
        to.tvSystem.Set(AudioZoneVideoSystemCode(from.format));
        to.aspectRatio.Set(AudioZoneAspectCode(from.aspect));
        to.displayMode.SetChecked(from.display_mode, "Still display mode");
        to.pictureResolution.Set(AudioZoneResolutionCode(from.horizontal_resolution,
                                                         from.vertical_resolution, from.format));
        to.field.SetChecked(from.button, "Still subpicture button value");
    }

    for (size_t i = 0; i < info.ASVOBS_SP_PLT.size(); ++i) {
        const ASVSPaletteEntry& colour = plan_.Palette()[i];
        info.ASVOBS_SP_PLT[i].y.Set(colour.luminance);
        info.ASVOBS_SP_PLT[i].cr.Set(colour.cr);
        info.ASVOBS_SP_PLT[i].cb.Set(colour.cb);
    }

    // Still numbers run from 1 across all units: units of 3, 0 and 2 stills get first stills 1, 4
    // and 4.
    uint32_t stillNumber = 1;
    size_t index = 0;
    for (const CASVUNode& unit : plan_.Units()) {
        ASVU_GI& entry = info.ASVU_GI.at(index++);
        const auto& stills = unit.Stills();
        entry.stillCount.Set(static_cast<uint32_t>(stills.size()));
        // An empty unit writes only its count and first still number, and its attribute and
        // address stay as they were.
        if (!stills.empty()) {
            const int32_t attribute = stills.front().AttributeIndex();
            for (const CASVNode& still : stills) {
                // Every still of a unit must use the attribute index of the unit's first still.
                if (still.AttributeIndex() != attribute) {
                    ThrowError("Video attribute inconsistancy in ASVU.");
                }
            }
            entry.attribute.SetChecked(static_cast<uint32_t>(attribute), "Still attribute index");
            entry.firstStillAddress.Set(stills.front().FirstLBN());
        }
        entry.firstStill.SetChecked(stillNumber, "Still number");
        stillNumber += static_cast<uint32_t>(stills.size());
    }
}

void CASVFiller::FillASV_ADMAP() {
    // Elements are attached before the loop, which indexes ASV_ADMAP by a running count over every
    // still of every unit.
    asvsi_.AttachElements();
    size_t index = 0;
    for (const CASVUNode& unit : plan_.Units()) {
        if (unit.Stills().empty()) continue;
        const uint32_t first = unit.Stills().front().FirstLBN();
        for (const CASVNode& still : unit.Stills()) {
            ASV_ADMAP& entry = asvsi_.ASV_ADMAP.at(index++);
            entry.Clear();
            // The offset is from the unit's first still, which CheckLimits has kept within 0xFFFF.
            entry.SetOffset(still.FirstLBN() - first);
        }
    }
}

void CASVFiller::LayoutASVSI() {
    // a is the last sector of the laid-out information, so the still objects start in the sector
    // after it.
    const uint32_t a = LastSectorOfSize(asvsi_.Layout(0, nullptr));
    asvsi_.ASVUI.vobStartSector.Set(a + 1);
    const uint32_t packs = plan_.PackCount();
    // vobEnd is the last pack index, or 0 when there are no packs, so 0 packs and 1 pack give the
    // same value.
    asvsi_.ASVUI.vobEnd.Set(packs == 0 ? 0 : packs - 1);
    // With a = 3 and 100 packs: vobEnd is 99 and sectors is 99 + 6 + 19 = 124. The sum is kept in
    // 64 bits so it can be checked against SetSectorCount's int32_t range.
    const uint64_t sectors = uint64_t{asvsi_.ASVUI.vobEnd.Get()} + 2 * uint64_t{a} + 19;
    if (sectors > 0x7FFFFFFF)
        ThrowValueTooLarge("Sectors of the audio still video set", sectors, 0x7FFFFFFF);
    plan_.SetSectorCount(static_cast<int32_t>(sectors));
}

}  // namespace lumora
