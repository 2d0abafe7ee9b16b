// Builders of small authoring scripts for the block and VOB planner tests: one title set whose
// program chains are given as entry points and tracks in the script's text form.
#pragma once

#include <string>
#include <vector>

namespace lumora::testing {

/// An entry point: its key, type ("PGENTRY" or "JUMPPT"), time and extra keys.
inline std::string Entry(const std::string& key, const std::string& type, const std::string& time,
                         const std::string& extra = "") {
    return key + " = { bPointType = \"" + type + "\"; pgcRelativeTime = " + time + "; " + extra +
           " }";
}

/// A stream of the session type from start for the play time (seconds).
inline std::string Stream(int type, const std::string& start, const std::string& play,
                          const std::string& extra = "") {
    return "{ streamType = " + std::to_string(type) + "; pgcRelativeStartTime = " + start +
           "; pgcRelativePlayTime = " + play +
           "; sfReference = \"sf1\"; streamID = " + std::to_string(type) + "; streamName = \"s" +
           std::to_string(type) + "\"; " + extra + " }";
}

/// A track of the type with one stream per entry.
inline std::string Track(const std::string& key, const std::string& type, int sequence,
                         const std::vector<std::string>& streams) {
    std::string text = key + " = { trackType = \"" + type +
                       "\"; logicalSequence = " + std::to_string(sequence) + "; Stream = [ ";
    for (size_t i = 0; i < streams.size(); ++i) {
        text += (i ? ", " : "") + std::string("strm") + std::to_string(i + 1) + " = " + streams[i];
    }
    return text + " ]; }";
}

/// A title program chain of title `title` in vts1 playing for `play` seconds.
inline std::string Chain(const std::string& key, const std::string& title, const std::string& play,
                         const std::vector<std::string>& entries,
                         const std::vector<std::string>& tracks) {
    std::string text = key +
                       " = { domain = \"VTS\"; vtsIDReference = \"vts1\"; ttIDReference = \"" +
                       title + "\"; entryType = 1; userPlayTime = " + play + "; entryPoint = [ ";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
    text += " ]; track = [ ";
    for (size_t i = 0; i < tracks.size(); ++i) text += (i ? ", " : "") + tracks[i];
    return text + " ]; }";
}

/// One title set with titles T1 (angles given) and T2, a title pointer per chain in order.
inline std::string TitleScript(const std::vector<std::string>& chainKeys,
                               const std::vector<std::string>& chains, int angles = 1,
                               int layers = 1) {
    std::string pointers;
    for (size_t i = 0; i < chainKeys.size(); ++i) {
        pointers += (i ? ", " : "") + std::string("srp") + std::to_string(i + 1) +
                    " = { bpIDReference = \"" + chainKeys[i] + "\"; }";
    }
    std::string text = "DVDTitle = { volInfo = { discLayerCount = " + std::to_string(layers) +
                       "; }; VTS = [ vts1 = { VTSTT = [ T1 = { AGL_Ns = " + std::to_string(angles) +
                       "; }, T2 = { } ]; VTS_PGCI_SRP = [ " + pointers + " ]; } ]; PGC = [ ";
    for (size_t i = 0; i < chains.size(); ++i) text += (i ? ", " : "") + chains[i];
    return text + " ]; }";
}

}  // namespace lumora::testing
