#include "sessions/menu/menu_stream_classes.h"

#include "sessions/menu/hli_stream.h"
#include "sessions/menu/spu_stream.h"
#include "sessions/menu/subtitle_stream.h"
#include "sessions/stream_classes.h"
#include "sessions/stream_types.h"

namespace lumora {

namespace {

template <class Stream>
StreamClass MenuClass() {
    return StreamClass{
        [](AVTree* info, const std::string& folder, DVDBaseSession* session) -> DVDBaseStream* {
            return new Stream(info, folder, session);
        },
        [](AVTree* descriptor, DVDBaseSession* session) -> DVDBaseStream* {
            return new Stream(descriptor, session);
        }};
}

}  // namespace

void RegisterMenuStreamClasses() {
    RegisterStreamClass(eSPUStream, MenuClass<SPUStream>());
    RegisterStreamClass(eHLIStream, MenuClass<HLIStream>());
    // Subtitle proxies are served by the subpicture class; a unit has no proxy form of its own.
    RegisterStreamClass(kSubTitleSPUSessionType,
                        StreamClass{[](AVTree* info, const std::string& folder,
                                       DVDBaseSession* session) -> DVDBaseStream* {
                                        return new SubTitleSPUStream(info, folder, session);
                                    },
                                    {}});
}

}  // namespace lumora
