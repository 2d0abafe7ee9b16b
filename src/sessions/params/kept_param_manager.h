// The parameter manager a stream class keeps in its shared data.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/errors.h"
#include "sessions/core/base_stream.h"
#include "tree/multi_node.h"

namespace lumora {

/// The shared data's manager when it is of the class; otherwise a new manager of the class over
/// the named parameter set of the stream tree (added when absent), stored in the shared data.
template <class Manager>
Manager* KeptParamManager(DVDBaseStream& stream, std::string_view setName) {
    AVTree* tree = ThrowIfNilMsg(stream.GetStreamTree(),
                                 "Stream tree must be initialized to get param manager");
    DVDBaseStreamData* data = stream.SharedData();
    if (auto* manager = dynamic_cast<Manager*>(data->ParamManager())) return manager;
    data->SetParamManager(std::make_unique<Manager>(tree->GetOrAddTree(setName)));
    return static_cast<Manager*>(data->ParamManager());
}

}  // namespace lumora
