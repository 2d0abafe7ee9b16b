// Subtitle subpicture streams (session stream type 8): the units of one subtitle track, whose
// stream trees share one stream file and whose units share one raw file per session.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "sessions/core/stream_data.h"
#include "sessions/menu/spu_stream.h"
#include "tree/node_ref.h"

namespace lumora {

class rt_stream;

/// What all subtitle streams of a session share, kept by the session under identifier 0: the
/// shared stream file ("StreamArray" of one tree per unit), the shared raw file and its readers.
class SubTitleSPUStreamData : public DVDBaseStreamData {
  public:
    ~SubTitleSPUStreamData() override;

    /// Writes the shared stream file when its tree changed: a new file renamed over the old one.
    int32_t SaveData() override;
    /// Reads the shared stream file once (an empty "StreamArray" when there is none yet).
    void Load();
    /// Where the shared stream file is or will be.
    std::string SharedStreamFilePath();

    AVTreeNodeRef sharedTree;
    AVTreeNodeRef firstStreamInfo;
    AVTreeArray* streamArray = nullptr;
    std::string sessionFolder;
    std::string baseName;
    uint32_t resolveFlags = 3;
    std::fstream raw;
    bool rawOpen = false;
    bool meatOpen = false;
    std::unique_ptr<rt_stream> file;
    std::unique_ptr<rt_stream> buffered;
    /// Live subtitle stream objects of the session.
    int32_t subtitleUses = 0;
};

/// One unit of a subtitle track: an SPUStream whose stream tree is element (suggested index - 1)
/// of the shared "StreamArray". It reports type 5. Its own Save writes nothing: the units' trees
/// are written with the shared file when the session is saved.
class SubTitleSPUStream : public SPUStream {
  public:
    SubTitleSPUStream(AVTree* streamInfo, const std::string& sessionFolder,
                      DVDBaseSession* session);
    SubTitleSPUStream(const SubTitleSPUStream& other);
    ~SubTitleSPUStream() override;

    DVDBaseStream* Clone() const override { return new SubTitleSPUStream(*this); }
    int32_t ReadAt(void* buffer, uint32_t count, int64_t offset) override;
    int32_t OpenMeat() override;
    int32_t CloseMeat() override;
    int32_t Save() override { return 0; }
    std::string GetStreamFilePath() override;
    int32_t GetOpenCost() override;
    void GetFileSpec(const std::string& key, FileSpec& spec) override;
    bool HasRawFile() override;
    int32_t GetVersion() override;
    int32_t SetCurrentVersion() override;
    /// Takes the unit's tree from the shared array: index n + 1 appends one, an index outside
    /// 1..n + 1 is refused (-101).
    void Open() override;
    void UpgradeFileRefs() override;
    void CloneFilesFrom(DVDBaseStream& other) override;
    int32_t CloneRawFileFrom(DVDBaseStream& other) override;

    std::fstream& OpenRawFile() override;
    /// Closes the shared raw file only when really is true: encodes of several units append to
    /// the one open file.
    void CloseRawFile(bool really) override;
    void SetRawFileReference() override;
    /// Gives the shared stream file a name that no file has yet (prefix_1 .. prefix_98).
    virtual void MakeUniqueCloneName();

    SubTitleSPUStreamData* Shared() const { return shared_; }

  private:
    void RefuseProxy() const;
    /// Stores a reference to the path under "RawFile" of the shared tree and stamps the file.
    void ReferenceSharedRawFile(const std::string& path);

    std::string baseName_;
    SubTitleSPUStreamData* shared_ = nullptr;
};

}  // namespace lumora
