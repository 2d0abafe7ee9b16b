/*
 * Lays out program chain boxes in the overview. The constructor fixes one origin per domain. Place
 * then puts index i in column i / 6 and row i % 6 from that origin, so index 8 sits 138 to the
 * right of and 192 below its origin.
 */
#include "api/script/overview_locator.h"

#include "accessors/pgc_accessor.h"
#include "editors/domain_code.h"

namespace lumora {

namespace {

// Always one column more than full columns need: 5 boxes give 1 column, 6 give 2.
int32_t ColumnsFor(uint16_t count) {
    return count / COverviewLocator::kRows + 1;
}

}  // namespace

// First play and the video-manager menu share the left column, 96 apart. Title-set menus start
// after the first-play columns, and titles after the menu columns.
COverviewLocator::COverviewLocator(uint16_t firstCount, uint16_t menuCount)
    : firstPlay_(kMargin, kMargin),
      managerMenu_(kMargin + kRowStep, kMargin),
      titleSetMenu_(kMargin, kMargin + kColumnStep * ColumnsFor(firstCount)),
      title_(kMargin, titleSetMenu_.Left() + kColumnStep * ColumnsFor(menuCount)) {}

COverviewLocation COverviewLocator::OriginOfDomain(int32_t domain) const {
    switch (domain) {
        case kDomainFirstPlay:
            return firstPlay_;
        case kDomainVMGMenu:
            return managerMenu_;
        case kDomainVTSMenu:
            return titleSetMenu_;
        case kDomainTitle:
            return title_;
        default:
            // An unknown domain is placed from the corner at 0, 0.
            return COverviewLocation(0, 0);
    }
}

void COverviewLocator::Place(CPGCArrayAccessor& pgc, uint16_t index) const {
    const COverviewLocation origin = OriginOfDomain(pgc.GetDomainCode());
    pgc.SetLocation(origin.Left() + kColumnStep * (index / kRows),
                    origin.Top() + kRowStep * (index % kRows));
    pgc.SetSize(kBoxWidth, kBoxHeight);
}

}  // namespace lumora
