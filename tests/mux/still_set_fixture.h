// A still set of the audio zone written node by node into a script, with still streams that a
// fake opener serves from a table instead of session files, and a still picture made by ffmpeg
// and imported into a session file of its own.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accessors/aos_accessor.h"
#include "mux/audio_still_planner.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_data.h"
#include "sessions/core/stream_handle.h"
#include "sessions/params/param_manager.h"
#include "support/session_media.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"

namespace lumora::testing {

inline constexpr const char* kStillSession = "/media/stills.session";

/// A still's stream as the fake session holds it: session stream type, unit size, parameters.
struct FakeStream {
    int32_t type = 1;
    uint32_t size = 0;
    std::map<std::string, int32_t> params;
};

/// One stream of the table; a picture (type 7) ends with a sequence end code.
class FakeStillStream : public StillStream {
  public:
    explicit FakeStillStream(const FakeStream& stream) : stream_(stream) {
        au_.streamType = stream.type;
        au_.size = stream.size;
        au_.sequenceEnd = stream.type == 7 ? 1 : 0;
    }
    int32_t SeekToStart() override { return 0; }
    const AUInfo* CurrentAU() override { return &au_; }
    int32_t UniqueID() override { return 7; }
    int32_t GetParameter(std::string_view name, int32_t& value) override {
        const auto found = stream_.params.find(std::string(name));
        if (found == stream_.params.end()) return -20001;
        value = found->second;
        return 0;
    }
    int32_t Close() override { return 0; }

  private:
    FakeStream stream_;
    AUInfo au_;
};

/// Opens the streams of the table by file name.
class FakeOpener : public StillStreamOpener {
  public:
    int32_t Open(const std::string&, int32_t, const std::string& file,
                 std::unique_ptr<StillStream>& stream) override {
        const auto found = streams.find(file);
        if (found == streams.end()) return -1;
        stream = std::make_unique<FakeStillStream>(found->second);
        return 0;
    }
    std::map<std::string, FakeStream> streams;
};

/// A progressive still picture of 60,000 bytes and its end code, PAL (1) or NTSC (2), 4:3 (1)
/// or 16:9 (2).
inline FakeStream Picture(int32_t format, int32_t aspect, int32_t progressive = 1) {
    return {7,
            60000 + 4,
            {{"ProgressiveSequence", progressive},
             {"MPEG_Type", 2},
             {"Video_Format", format},
             {"H_Size", 720},
             {"V_Size", format == 1 ? 576 : 480},
             {"Aspect", aspect}}};
}

/// A still set of one unit with one still whose streams are the given files and decode types.
class StillSetScript {
  public:
    StillSetScript(int32_t display_mode,
                   const std::vector<std::pair<std::string, std::string>>& streams) {
        AVTree* root = held_.AsTree();
        file_ = root->AddTree("sessionFiles")->AddTree("sf1");
        file_->SetString("MacPath", kStillSession);
        zone_ = root->AddTree("AudioZone");
        AVTree* set = zone_->AddTree("ASVS");
        AVTree* unit = set->AddArray("ASVU")->AddTree("unit1");
        unit->SetInt("displayMode", display_mode);
        still_ = unit->AddArray("ASV")->AddTree("still1");
        AVTreeArray* array = still_->AddArray("stream");
        for (const auto& [path, decode] : streams) {
            AVTree* entry = array->AddTree("s");
            entry->SetString("sfReference", "sf1");
            entry->SetString("streamFilePath", path);
            entry->SetInt("streamID", -1);
            entry->SetString("decodeType", decode);
            streams_.push_back(entry);
        }
    }
    CASVAccessor Set() const { return CASVAccessor(AsTree(zone_->FindChild("ASVS")), zone_); }
    AVTree* Registry() const { return AsTree(held_.AsTree()->FindChild("sessionFiles")); }
    /// The registry's record of the session file "sf1".
    AVTree* SessionFile() const { return file_; }
    /// The still's stream entry at the index.
    AVTree* Stream(size_t index) const { return streams_.at(index); }
    /// The still's element, which holds its "ButtonEvent" array.
    AVTree* Still() const { return still_; }

  private:
    AVTreeNodeRef held_{new AVTree("DVDTitle")};
    AVTree* zone_ = nullptr;
    AVTree* file_ = nullptr;
    AVTree* still_ = nullptr;
    std::vector<AVTree*> streams_;
};

/// Makes "still.m2v" in the folder (one NTSC 4:3 picture and its end code), imports it into
/// "still.ses" and marks it progressive, as the still encoder marks its stills.
inline void MakeStillSessionMedia(const TempFolder& folder, SessionMedia& media) {
    media.m2v = folder.File("still.m2v");
    media.ses = folder.File("still.ses");
    RunOrFail(
        "ffmpeg -v error -y -f lavfi -i testsrc=size=720x480:rate=30000/1001 -frames:v 1 "
        "-c:v mpeg2video -threads 1 -aspect 4:3 -f mpeg2video '" +
        media.m2v + "' 2>&1");
    std::ofstream(media.m2v, std::ios::binary | std::ios::app) << std::string("\0\0\1\xB7", 4);
    ImportSessionMedia(media);
    DVDSession session;
    ASSERT_EQ(session.Open(media.ses), 0);
    DVDStream picture;
    ASSERT_EQ(session.OpenStream(media.id, picture), 0);
    ASSERT_EQ(picture.GetParamManager()->SetDefaultValue("ProgressiveSequence", 1), 0);
    ASSERT_EQ(session.Save(), 0);
    picture.Close();
    ASSERT_EQ(session.Close(), 0);
}

}  // namespace lumora::testing
