// Audio zones of a script built node by node for the DVD-Audio planner and multiplexer tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "accessors/ats_accessors.h"
#include "records/pcm_coding_mode.h"
#include "tree/avtree.h"

namespace lumora::testing {

/// The coding mode of 48 kHz stereo linear PCM in the audio zone.
inline PCMCodingMode Stereo48() {
    PCMCodingMode mode;
    mode.SetChannelAssignment(1);
    mode.SetSamplingRate(48000);
    mode.SetAudioType(kAudioTypeAPCM48);
    return mode;
}

/// A script root with an audio zone of one title set ("ats1").
class AudioZoneScript {
  public:
    AudioZoneScript() {
        zone_ = held_.AsTree()->AddTree("AudioZone");
        set_ = zone_->AddArray("ATSS")->AddTree("ats1");
        set_->AddArray("AOBS");
        set_->AddArray("PGCS");
    }

    AVTree* Root() const { return held_.AsTree(); }
    AVTree* Zone() const { return zone_; }
    AVTree* Set() const { return set_; }
    CATSArrayAccessor SetAccessor() const {
        return CATSArrayAccessor(AsArray(zone_->FindChild("ATSS")), 0, zone_);
    }

    /// An LPCM audio object of the rate (16-bit stereo) reading the source file.
    AVTree* AddLPCM(const std::string& name, int32_t rate, const std::string& source) {
        AVTree* aob = AsArray(set_->FindChild("AOBS"))->AddTree(name);
        aob->SetInt("ChannelAssignment", 1);
        aob->SetInt("Q1", 16);
        aob->SetInt("SR1", rate);
        aob->SetInt("Q2", 16);
        aob->SetInt("SR2", rate);
        aob->SetString("SourceFile", source);
        aob->AddArray("PGS");
        return aob;
    }

    /// An MLP audio object.
    AVTree* AddMLP(const std::string& name, const std::string& source) {
        AVTree* aob = AddLPCM(name, 48000, source);
        aob->SetBool("IsPacked", true);
        return aob;
    }

    /// A track of the object whose cells last the given seconds.
    static AVTree* AddTrack(AVTree* aob, const std::string& name,
                            std::initializer_list<double> cells) {
        AVTree* track = AsArray(aob->FindChild("PGS"))->AddTree(name);
        AVTreeArray* array = track->AddArray("CELLS");
        int i = 0;
        for (double seconds : cells) {
            AVTree* cell = array->AddTree(name + "_c" + std::to_string(++i));
            cell->SetDouble("PlayTime", seconds);
        }
        return track;
    }

    /// A program chain of programs, each playing the track of its name.
    AVTree* AddChain(const std::string& name, std::initializer_list<std::string> programs) {
        AVTree* chain = AsArray(set_->FindChild("PGCS"))->AddTree(name);
        chain->SetInt("TitleNumber", 1);
        chain->SetInt("TitleGroup", 1);
        AVTreeArray* array = chain->AddArray("PGS");
        for (const std::string& program : programs) {
            AVTree* entry = array->AddTree("pg_" + program);
            entry->SetString("pgReference", program);
            entry->SetString("asvuReference", "");
            entry->SetInt("displayTiming", 0);
            entry->SetInt("displayOrder", 0);
        }
        return chain;
    }

  private:
    AVTreeNodeRef held_{new AVTree("DVDTitle")};
    AVTree* zone_ = nullptr;
    AVTree* set_ = nullptr;
};

/// A file of the size (sparse, zeros).
inline std::string SizedFile(const std::filesystem::path& path, uintmax_t bytes) {
    std::ofstream(path, std::ios::binary).flush();
    std::filesystem::resize_file(path, bytes);
    return path.string();
}

}  // namespace lumora::testing
