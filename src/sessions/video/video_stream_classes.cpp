#include "sessions/video/video_stream_classes.h"

#include "sessions/stream_classes.h"
#include "sessions/video/mpeg_still_stream.h"
#include "sessions/video/mpeg_video_stream.h"

namespace lumora {

void RegisterVideoStreamClasses() {
    RegisterStreamClass(
        9, StreamClass{[](AVTree* info, const std::string& folder, DVDBaseSession* session) {
                           return static_cast<DVDBaseStream*>(
                               new MPEGVideoStreamAVTree(info, folder, session));
                       },
                       [](AVTree* descriptor, DVDBaseSession* session) {
                           return static_cast<DVDBaseStream*>(
                               new MPEGVideoStreamAVTree(descriptor, session));
                       }});
    RegisterStreamClass(
        7, StreamClass{
               [](AVTree* info, const std::string& folder, DVDBaseSession* session) {
                   return static_cast<DVDBaseStream*>(new MPEGStillStream(info, folder, session));
               },
               [](AVTree* descriptor, DVDBaseSession* session) {
                   return static_cast<DVDBaseStream*>(new MPEGStillStream(descriptor, session));
               }});
}

}  // namespace lumora
