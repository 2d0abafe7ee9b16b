/*
 * Encodes a highlight stream. WriteRecord saves the stream and gets the "HL_Info" tree at time 0
 * through its HLIParamManager. It builds the record in memory, replaces the raw file whole, then
 * records the file's path and size. HLIStream::Encode wraps that work with progress calls and
 * error codes. EncodeHLIStream only forwards to it.
 */
#include "sessions/menu/hli_encoder.h"

#include <string>
#include <string_view>

#include "records/byte_stream.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/tree_file.h"
#include "sessions/menu/hli_stream.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/params/param_accessor.h"
#include "subpicture_codec/hli_from_params.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

void WriteRecord(DVDStream& stream) {
    ThrowIfDVDErrMsg(stream.Save(), "error saving");
    const std::string path = stream.GetRawFilePath();
    auto* manager = dynamic_cast<HLIParamManager*>(stream.GetParamManager());
    if (manager == nullptr)
        ThrowDVDErrMsg(code::kParamMissing, "parameters not set up properly for encode");
    AVTree* params = nullptr;
    double time = 0.0;
    ThrowIfDVDErrMsg(manager->GetParamTreeById(0, params, time, kParamPrevious),
                     "parameters not set up properly for encode");
    if (params == nullptr) ThrowDVDErrMsg(code::kParamMissing, "expecting an avtree for params");
    // A RawFile read from a stream file is written to only inside the stream's own folder.
    ThrowIfNil(stream.Get())->CheckWritablePath(path);

    // AUInfoSize drops to 0 before the file is touched and returns to kHighlightRecordBytes only
    // after the replace succeeds, so a failure in between leaves the tree showing no record.
    ThrowIfDVDErr(stream.SetAUInfoSize(0));
    MemorySink record;
    record.Reserve(kHighlightRecordBytes);
    WriteHLIFromParams(*params, record);
    const std::string_view bytes(reinterpret_cast<const char*>(record.Bytes().data()),
                                 record.Bytes().size());
    ThrowIfDVDErrMsg(WriteFileReplacing(path, bytes, code::kCannotOpen),
                     "could not open .hli file");
    ThrowIfDVDErr(stream.SetAUInfoSize(kHighlightRecordBytes));
    ThrowIfDVDErr(stream.SetRawFile(path));
    StampTypeAndCreator(path, "StRM", "wRnJ");
}

}  // namespace

int32_t HLIStream::Encode(DVDStream& stream, StreamProgressProc progress, void* user) {
    if (progress != nullptr && progress(0, 100, user) != 0) return code::kCancelled;
    // CodedResult turns a thrown error into its code; on any failure the RawFile reference is
    // cleared so the stream never points at a file this call could not write.
    const int32_t result = CodedResult([&] { WriteRecord(stream); });
    if (result != 0) stream.SetRawFile("");
    // The closing progress call comes after failures too, and its answer is ignored; only the
    // first call can cancel.
    if (progress != nullptr) progress(100, 100, user);
    return result;
}

int32_t EncodeHLIStream(DVDStream& stream, StreamProgressProc progress, void* user) {
    return HLIStream::Encode(stream, progress, user);
}

}  // namespace lumora
