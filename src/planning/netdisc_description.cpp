/*
 * Gathers the video attributes of the VMG menu domain, and of each title set's menu and title
 * domains, into a plain view together with the plan's script editor, then hands that view to the
 * web-link writer.
 */
#include "planning/netdisc_description.h"

#include "accessors/web_links/netdisc_export.h"
#include "planning/domain_nodes.h"
#include "planning/volume_plan.h"

namespace lumora {

namespace {

NetdiscDomainVideo VideoOf(const DomainPlan& domain) {
    const class VideoAttributes& attributes = domain.VideoAttributes();
    return {attributes.VideoFormat(), attributes.AspectRatio(), attributes.Line21Switch1() != 0,
            attributes.Line21Switch2() != 0};
}

}  // namespace

void BuildNetdiscXMLTree(CVolumePlan& plan, std::ostream& out) {
    NetdiscPlanView view;
    view.script = &plan.Editor();
    view.vmgMenus = VideoOf(plan.VMGNode().MenuDomain());
    for (const CVTSNode& set : plan.VTSNodes()) {
        view.titleSets.push_back({VideoOf(set.MenuDomain()), VideoOf(set.TitleDomain())});
    }
    WriteNetdiscDescription(view, out);
}

}  // namespace lumora
