// The head of the first access unit of an MLP stream, parsed from the stream's first bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "records/byte_stream.h"
#include "records/record.h"

namespace lumora {

/// Sample sizes, rates and channel assignment of the stream (4 bytes).
class format_info : public Record<format_info, 4> {
  public:
    BSPAtom quantization1;
    BSPAtom quantization2;
    BSPAtom samplingFrequency1;
    BSPAtom samplingFrequency2;
    BSPAtom field;
    BSPAtom channelAssignment;

    template <class V>
    void Declare(V& v) {
        v.Field(quantization1, "quantization1", 4);
        v.Field(quantization2, "quantization2", 4);
        v.Field(samplingFrequency1, "samplingFrequency1", 4);
        v.Field(samplingFrequency2, "samplingFrequency2", 4);
        v.Skip(4);
        v.Field(field, "field", 4);
        v.Skip(3);
        v.Field(channelAssignment, "channelAssignment", 5);
    }
};

/// Channel meaning (8 bytes); bound for a complete layout, read by nothing.
class channel_meaning : public Record<channel_meaning, 8> {
  public:
    BSPAtom field5a;
    BSPAtom field5b;
    BSPAtom field6;
    BSPAtom field3a;
    BSPAtom field10;
    BSPAtom field3b;
    BSPAtom field16;
    BSPAtom field4;
    BSPAtom field5c;

    template <class V>
    void Declare(V& v) {
        v.Field(field5a, "field5a", 5);
        v.Field(field5b, "field5b", 5);
        v.Field(field6, "field6", 6);
        v.Field(field3a, "field3a", 3);
        v.Field(field10, "field10", 10);
        v.Field(field3b, "field3b", 3);
        v.Field(field16, "field16", 16);
        v.Skip(7);
        v.Field(field4, "field4", 4);
        v.Field(field5c, "field5c", 5);
    }
};

/// The major sync (28 bytes).
class major_sync_info : public Record<major_sync_info, 28> {
  public:
    BSPAtom formatSync;  ///< F8 72 6F BB in the streams accepted
    lumora::format_info format_info;
    BSPAtom signature;  ///< 0xB752 in the streams accepted
    BSPAtom flags;      ///< bit 14 set when the stream may go on a DVD-Audio disc
    BSPAtom variableRate;
    BSPAtom peakDataRate;
    BSPAtom substreamCount;
    BSPAtom substreamInfo;
    lumora::channel_meaning channel_meaning;
    BSPAtom lastField;

    template <class V>
    void Declare(V& v) {
        v.Field(formatSync, "formatSync", 32);
        v.Member(format_info, "format_info");
        v.Field(signature, "signature", 16);
        v.Field(flags, "flags", 16);
        v.Skip(16);
        v.Field(variableRate, "variableRate", 1);
        v.Field(peakDataRate, "peakDataRate", 15);
        v.Field(substreamCount, "substreamCount", 4);
        v.Skip(4);
        v.Field(substreamInfo, "substreamInfo", 8);
        v.Member(channel_meaning, "channel_meaning");
        v.Field(lastField, "lastField", 16);
    }
};

/// One substream directory entry (2 bytes; an extra word it announces is not read).
class substream_directory : public Record<substream_directory, 2> {
    LUMORA_RECORD_VALUE(substream_directory)
    BSPAtom extraWord;
    BSPAtom restartAbsent;
    BSPAtom crcPresent;
    BSPAtom substreamEnd;

    template <class V>
    void Declare(V& v) {
        v.Field(extraWord, "extraWord", 1);
        v.Field(restartAbsent, "restartAbsent", 1);
        v.Field(crcPresent, "crcPresent", 1);
        v.Skip(1);
        v.Field(substreamEnd, "substreamEnd", 12);
    }
};

/// The first 11 bytes of one substream's segment.
class substream_segment : public Record<substream_segment, 11> {
    LUMORA_RECORD_VALUE(substream_segment)
    BSPAtom blockHeader;    ///< 1 when the segment starts with block parameters
    BSPAtom restartHeader;  ///< 1 when those start with a restart header
    BSPAtom restartSync;    ///< 12778 in the streams accepted
    BSPAtom outputTiming;
    BSPAtom field4a;
    BSPAtom field4b;
    BSPAtom field4c;
    BSPAtom field4d;
    BSPAtom field23;
    BSPAtom field4e;
    BSPAtom field5a;
    BSPAtom field5b;

    template <class V>
    void Declare(V& v) {
        v.Field(blockHeader, "blockHeader", 1);
        v.Field(restartHeader, "restartHeader", 1);
        v.Field(restartSync, "restartSync", 14);
        v.Field(outputTiming, "outputTiming", 16);
        v.Field(field4a, "field4a", 4);
        v.Field(field4b, "field4b", 4);
        v.Field(field4c, "field4c", 4);
        v.Field(field4d, "field4d", 4);
        v.Field(field23, "field23", 23);
        v.Field(field4e, "field4e", 4);
        v.Field(field5a, "field5a", 5);
        v.Field(field5b, "field5b", 5);
        v.Skip(3);
    }
};

/// The head of an MLP access unit (32 bytes), its substream directory and the start of each
/// substream segment. It is only ever parsed, never written.
class MLP_access_unit : public Record<MLP_access_unit, 32> {
  public:
    /// The most substreams a DVD-Audio stream may have.
    static constexpr std::uint32_t kMostSubstreams = 2;

    BSPAtom checkNibble;
    BSPAtom accessUnitLength;
    BSPAtom inputTiming;
    lumora::major_sync_info major_sync_info;
    std::vector<lumora::substream_directory> substream_directory;
    std::vector<lumora::substream_segment> substream_segment;

    template <class V>
    void Declare(V& v) {
        v.Field(checkNibble, "checkNibble", 4);
        v.Field(accessUnitLength, "accessUnitLength", 12);
        v.Field(inputTiming, "inputTiming", 16);
        v.Member(major_sync_info, "major_sync_info");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(substream_directory, "substream_directory");
        v.Vector(substream_segment, "substream_segment");
    }

    /// Parses the head (read from the source into zeroed own storage, or bound at *cursor,
    /// which it then passes) and then the substreams from the source.
    void AttachFromStream(ByteSource* source, Byte** cursor, BSPMolecule* holder);
    /// Parses the 32 bytes of the head only; the substream vectors are emptied.
    void AttachHeadFromStream(ByteSource* source, Byte** cursor, BSPMolecule* holder);
    /// Reads the directory entries and then the segments of the substreams the head counts,
    /// 13 bytes each. Refuses more than two substreams and a source that ends early before
    /// anything is bound.
    void ReadSubstreams(ByteSource* source);
};

}  // namespace lumora
