/*
 * Builds the planning error in the DVD domain with the shared code.
 */
#include "planning/planning_error.h"

namespace lumora {

pgc_error::pgc_error(std::string_view message, const PGCTime& location)
    : BR_X(kDomainDVD, kPlanningErrorCode, message), location_(location) {}

}  // namespace lumora
