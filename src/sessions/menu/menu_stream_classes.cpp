#include "sessions/menu/menu_stream_classes.h"

#include "sessions/core/stream_classes.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/hli_stream.h"
#include "sessions/menu/spu_stream.h"
#include "sessions/menu/subtitle_stream.h"

namespace lumora {

void RegisterMenuStreamClasses() {
    RegisterStreamClass(eSPUStream, StreamClassOf<SPUStream>());
    RegisterStreamClass(eHLIStream, StreamClassOf<HLIStream>());
    // Subtitle proxies are served by the subpicture class; a unit has no proxy form of its own.
    RegisterStreamClass(kSubTitleSPUSessionType,
                        StreamClass{[](AVTree* info, const std::string& folder,
                                       DVDBaseSession* session) -> DVDBaseStream* {
                                        return new SubTitleSPUStream(info, folder, session);
                                    },
                                    {}});
}

}  // namespace lumora
