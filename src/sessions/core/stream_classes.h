// The stream classes a session constructs, registered by the session stream type they serve.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumora {

class AVTree;
class DVDBaseSession;
class DVDBaseStream;

/// How a session makes the objects of one stream class.
struct StreamClass {
    /// A stream from its stream-information tree, the session folder and the session.
    std::function<DVDBaseStream*(AVTree* streamInfo, const std::string& sessionFolder,
                                 DVDBaseSession* session)>
        make;
    /// The proxy form from a proxy descriptor and the session; empty when the class has none.
    std::function<DVDBaseStream*(AVTree* descriptor, DVDBaseSession* session)> makeProxy;
};

/// The class whose objects are made by the stream's constructors (stream info, session folder,
/// session) and, for proxies, (descriptor, session).
template <class Stream>
StreamClass StreamClassOf() {
    return StreamClass{
        [](AVTree* info, const std::string& folder, DVDBaseSession* session) -> DVDBaseStream* {
            return new Stream(info, folder, session);
        },
        [](AVTree* descriptor, DVDBaseSession* session) -> DVDBaseStream* {
            return new Stream(descriptor, session);
        }};
}

/// Registers (or replaces) the class of a session stream type; the stream class folders call it
/// once each. Safe from any thread.
void RegisterStreamClass(int32_t sessionType, StreamClass streamClass);
/// Removes the class of a session stream type.
void UnregisterStreamClass(int32_t sessionType);
/// The class of a session stream type, if one is registered; type 1 never has one (MPEG video
/// is stored as type 9).
std::optional<StreamClass> FindStreamClass(int32_t sessionType);

}  // namespace lumora
