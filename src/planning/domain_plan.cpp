/*
 * Holds one domain's stream attributes beside its navigation plan and VOB set, and keeps both
 * children naming the containing plan as owner, including after a copy.
 */
#include "planning/domain_plan.h"

#include <string>

#include "planning/domain_nodes.h"
#include "runtime/errors.h"

namespace lumora {

int64_t VideoAttributes::FieldPeriod() const {
    // The period is in 27 MHz ticks, so 540000 is 20 ms per PAL field and 450450 about 16.7 ms per
    // NTSC field.
    if (video_format_ == kPAL) return 540000;
    if (video_format_ == kNTSC) return 450450;
    ThrowError("Video format not supported on DVD.");
}

int64_t VideoFieldPeriod(const VideoAttributes& attributes) {
    return attributes.FieldPeriod();
}

DomainPlan::DomainPlan() {
    nav_plan_.SetOwner(this);
    vobs_.SetOwner(this);
}

DomainPlan::DomainPlan(const DomainPlan& other)
    : owner_(other.owner_),
      nav_plan_(other.nav_plan_),
      vobs_(other.vobs_),
      attributes_(other.attributes_) {
    // The copied children would still name other as owner; re-pointing them makes the copy their
    // owner, while owner_ keeps the source's domain node.
    nav_plan_.SetOwner(this);
    vobs_.SetOwner(this);
}

void DomainPlan::Dump(std::ostream& stream) const {
    const std::string pad(6, ' ');
    const class VideoAttributes& a = attributes_;
    stream << pad << "##INFO\n";
    stream << pad << "VideoFormat:          " << a.VideoFormat() << '\n';
    stream << pad << "AspectRatio:          " << a.AspectRatio() << '\n';
    stream << pad << "DisplayMode:          " << a.DisplayMode() << '\n';
    // Cast so the uint8_t flags print as numbers instead of characters.
    stream << pad << "Line21Switch1:        " << static_cast<int>(a.Line21Switch1()) << '\n';
    stream << pad << "Line21Switch2:        " << static_cast<int>(a.Line21Switch2()) << '\n';
    stream << pad << "HorizontalResolution: " << a.HorizontalResolution() << '\n';
    stream << pad << "VerticalResolution:   " << a.VerticalResolution() << '\n';
    nav_plan_.Dump(stream);
    vobs_.Dump(stream);
}

}  // namespace lumora
