// The host's "record" command: a built volume recorded onto a blank DVD-R.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace lumora::host {

/// Calls LM_RecordDVDDisc on SCRIPT and FOLDER (a test write with "--test-write" after them)
/// and answers the exit status.
int RunRecordCommand(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err);

}  // namespace lumora::host
