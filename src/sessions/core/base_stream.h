// The stream base class: one object per open stream of a session, served by its class.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/model/server_handle.h"
#include "sessions/core/progress_proc.h"
#include "sessions/core/stream_data.h"

namespace lumora {

class AVTree;
class DVDBaseSession;
class FileSpec;
class PIPixmap;

/// The current version of stream files.
inline constexpr int32_t kStreamFileVersion = 11;
/// The older version field of stream files written now.
inline constexpr double kStreamFileVersionField = 1.1;

/// The common interface of every stream class. The stream tree, parameter manager and caches
/// live in the shared data that the session keeps per unique identifier; navigation and raw-data
/// state belong to the object. Operations answer codes unless said otherwise.
class DVDBaseStream {
  public:
    /// A stream of a session: reads Name, StartTime, SuggestedIndex, UniqueID and IsPromise from
    /// the stream-info node and attaches the shared data (-19928 when a proxy of the identifier
    /// is alive).
    DVDBaseStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session,
                  const StreamDataMaker& maker);
    /// A proxy stream from its descriptor (-19912 when a real stream of the identifier is alive;
    /// 'BRer' 1 without "StreamTree"; -19015 for a stream tree newer than this software).
    DVDBaseStream(AVTree* proxyDescriptor, DVDBaseSession* session, const StreamDataMaker& maker);
    /// Another object of the same stream: shares the data, starts closed, without an error.
    DVDBaseStream(const DVDBaseStream& other);
    DVDBaseStream& operator=(const DVDBaseStream&) = delete;
    /// Gives back the use of the shared data.
    virtual ~DVDBaseStream();

    /// A new object of the same class made by the copy constructor.
    virtual DVDBaseStream* Clone() const = 0;
    /// The shared data's stream tree, or null.
    virtual AVTree* GetStreamTree() const;
    virtual std::string GetName() const;
    virtual double GetStartTime() const;
    virtual int32_t GetSuggestedIndex() const;
    /// Sets the name here and in the stream-info node; 0.
    virtual int32_t SetName(const std::string& name);
    virtual int32_t SetSuggestedIndex(int32_t index);
    virtual int32_t SetStartTime(double seconds);
    /// 0 while the stream is usable.
    virtual int32_t GetLastError() const;
    /// The code the stream reports.
    virtual int32_t GetStreamType() const = 0;
    /// Seconds.
    virtual double GetDuration() = 0;
    virtual int32_t GetUniqueID() const;
    /// Bits a second.
    virtual int32_t GetBitRate() = 0;

    /// Makes the access unit containing the time current; -19901 outside the stream.
    virtual int32_t SeekToTime(double seconds) = 0;
    /// The following access unit; -19901 after the last.
    virtual int32_t NextAU() = 0;
    /// The current access unit, or null (navigation cannot open).
    virtual AUInfo* GetCurrentAU() = 0;
    virtual int32_t SeekToEntryPoint(double seconds) = 0;
    virtual int32_t NextEntryPoint() = 0;
    virtual AUInfo* GetEntryPointInfo() = 0;
    /// Reads count bytes starting offset bytes after the start of the current unit.
    virtual int32_t ReadAt(void* buffer, uint32_t count, int64_t offset) = 0;
    /// Derives navigation and parameters from the raw file; the base has nothing to do.
    virtual int32_t Reparse(StreamProgressProc progress, void* user);
    virtual bool IsPromise() const;
    /// Whether the stream opens and has bytes.
    virtual bool HasData();
    virtual int32_t OpenNavigation() = 0;
    virtual int32_t CloseNavigation() = 0;
    virtual int32_t OpenMeat() = 0;
    virtual int32_t CloseMeat() = 0;
    /// EnsureOpen, OpenNavigation and OpenMeat; the first failure.
    virtual int32_t OpenAll();
    /// Saves an opened stream, then closes its raw data and navigation.
    virtual int32_t Close();
    /// Writes the stream file when the tree changed (see DVDBaseStream.cpp).
    virtual int32_t Save();
    /// Where the stream file is (made from the name when no StreamFile is stored).
    virtual std::string GetStreamFilePath();
    /// The files the stream uses; the base class lists a complaint and answers -19010.
    virtual int32_t CollectFiles(std::vector<std::string>& files);
    virtual void GetLine21Flags(bool& field1, bool& field2);
    virtual int32_t SetLine21(bool field1, const std::string& source1, double value1, bool field2,
                              const std::string& source2, double value2);
    /// Bytes of the stream data between two times.
    virtual int64_t Size(double start, double end, bool line21) = 0;
    /// Bytes of the whole stream data.
    virtual int64_t GetSize(bool line21) = 0;
    virtual int32_t Configure(int32_t first, int32_t second);
    /// Brings a proxy descriptor up to date with this stream.
    virtual int32_t UpdateProxyDescriptor(AVTree* descriptor);
    virtual bool IsProxy() const;
    virtual int32_t GetOpenLimit();
    /// Files the stream keeps open once its raw data is open.
    virtual int32_t GetOpenCost();
    /// The raw file's modification date (0 for proxies, promises and failures).
    virtual int32_t GetModDate();
    /// Null when the stream cannot be opened.
    virtual DVDStreamParamManager* GetParamManager();
    virtual bool IsVideo() const;
    virtual bool IsMotionVideo() const;
    virtual bool IsAudio() const;
    virtual bool IsHLI() const;
    virtual bool IsSPU() const;
    virtual std::string GetRawFileExtension() const;
    virtual std::string GetSourceFilePath();
    /// RawFile resolved, else the stream file path with the class's extension.
    virtual std::string GetRawFilePath();
    /// Stores the path as RawFile (an empty path removes it).
    virtual int32_t SetRawFile(const std::string& path);
    virtual int32_t SetAUInfoSize(int32_t size);
    virtual int32_t SetStillParams(int32_t videoFormat, int32_t aspect, int32_t mpegType,
                                   int32_t hSize, int32_t vSize, int32_t progressive,
                                   int32_t quality);
    virtual int32_t SetupAudio(int32_t samplingRate, int32_t bits, int32_t channels,
                               int32_t fileOffset, int32_t timeCodeFormat, double sourceStart);
    virtual int32_t Encode(StreamProgressProc progress, void* user);
    virtual int32_t Decode();
    /// Opens the stream file once per shared data; a failure is answered again on every call.
    virtual int32_t EnsureOpen() = 0;
    /// The reference under a key of the stream tree, resolved; raises when absent.
    virtual void GetFileSpec(const std::string& key, FileSpec& spec);
    /// The stream file path with the text after its last '.' replaced by the extension.
    virtual void DeriveFileName(const std::string& extension, std::string& path);
    virtual bool HasRawFile();
    virtual bool HasStreamFile() const;
    /// The stream tree's version; 'BRer' 1 without a tree.
    virtual int32_t GetVersion();
    virtual int32_t SetCurrentVersion();
    /// Reads the stream file into the shared data, or makes an empty tree for a new stream.
    virtual void Open();
    /// Stores a copy of the stream tree, without RawFile, as "StreamTree" of the descriptor.
    virtual void WriteInfo(AVTree* descriptor);
    virtual ServerHandle GetServerHandle() const;
    virtual bool IsOpenCostWaived() const;
    virtual std::string GetRawFileKey() const;
    /// Whether the raw file changed since it was imported.
    virtual bool IsAssetModified();
    virtual void Reimport();
    /// Upgrades an older stream file in memory after a backup copy; whether it did.
    virtual bool Upgrade();
    virtual void UpgradeFromVersion2();
    virtual void UpgradeFromVersion3();
    virtual void UpgradeFromVersion4();
    virtual void UpgradeFromVersion5();
    virtual void UpgradeFromVersion6();
    virtual void UpgradeFileRefs();
    virtual void UpgradeParams();
    virtual int32_t Import(const std::string& path, int32_t importType);
    virtual double GetSourceStartTime();
    virtual double GetSourceDuration();
    /// The type written as StreamType and checked when the stream file is read.
    virtual int32_t GetSessionStreamType() const;
    /// Makes this stream a copy of another's files under a free name, and saves it.
    virtual int32_t CloneFrom(DVDBaseStream& other);
    virtual void CloneFilesFrom(DVDBaseStream& other);
    virtual int32_t CloneRawFileFrom(DVDBaseStream& other);

    /// Appends the raw file's full path when the stream has one; 0 or the failure's code.
    int32_t CollectRawFile(std::vector<std::string>& files);
    /// The full path of the reference under a key.
    void GetFilePathOfKey(const std::string& key, std::string& path);
    /// Stores a reference to the path under the key, relative to the session folder; an empty
    /// path removes the key.
    void SetFileRefKey(const std::string& key, const std::string& path);
    /// The full path of RawFile, cached.
    void GetRawFileFullPath(std::string& path);
    /// Resolves the reference under a key (an absent key is skipped; a failure raises).
    void ResolveFileRefKey(const std::string& key);
    /// Stores the reference under a key again, relative to the session folder.
    void RebaseFileRefKey(const std::string& key);
    int32_t ComputeOpenCost();
    void MakeUniqueCloneName();

    /// Raises -19013 unless the path lies inside the folder that holds the stream file, inside
    /// the session's folder: paths read from stored references are written to only there.
    void CheckWritablePath(const std::string& path);

    DVDBaseSession* Session() const { return session_; }
    const std::string& SessionFolder() const { return sessionFolder_; }
    DVDBaseStreamData* SharedData() const { return data_; }
    AVTree* StreamInfo() const { return streamInfo_.AsTree(); }

  protected:
    /// The common steps of EnsureOpen: Open, the class's steps, Upgrade, re-import or save.
    /// markFirst sets the opened mark before Open rather than after the class's steps.
    int32_t EnsureOpenWith(bool markFirst, const std::function<void()>& classSteps);

    int32_t lastError_ = 0;
    bool navigationOpen_ = false;
    bool meatOpen_ = false;

  private:
    void AttachData(const StreamDataMaker& maker, bool proxy);
    bool ResolveKey(const AVTree* tree, const std::string& key, FileSpec& spec) const;
    void ReadInfo();

    DVDBaseSession* session_;
    DVDBaseStreamData* data_ = nullptr;
    AVTreeNodeRef streamInfo_;
    std::string sessionFolder_;
    std::string name_;
    double startTime_ = 0.0;
    int32_t suggestedIndex_ = 0;
    int32_t uniqueID_ = 0;
    bool proxy_ = false;
    bool promise_ = false;
    int32_t openCost_ = 0;
};

/// Implemented by the subpicture stream classes, which take a source pixmap to encode.
class SourcePixmapTarget {
  public:
    virtual ~SourcePixmapTarget();
    virtual int32_t SetSourcePixmap(PIPixmap* pixmap) = 0;
};

}  // namespace lumora
