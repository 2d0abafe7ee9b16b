// Where the material of a motion-video stream came from, kept under "SourceArray".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class AVTree;

/// One source: its place on the stream's time line, its own time code, length and mode.
class Source {
  public:
    Source(std::string name, double streamStart, double sourceStart, double duration,
           int32_t tcMode);
    explicit Source(const Source& other);
    /// Reads an element of "SourceArray"; -26001 for a newer record, the tree's error for a
    /// missing key.
    explicit Source(const AVTree& element);
    Source& operator=(const Source&) = delete;
    virtual ~Source();

    virtual std::string GetName() const { return name_; }
    virtual double GetStreamStart() const { return streamStart_; }
    virtual double GetSourceStart() const { return sourceStart_; }
    virtual double GetDuration() const { return duration_; }
    virtual int32_t GetTCMode() const { return tcMode_; }
    virtual int32_t GetType() const { return 0; }
    /// Writes the record's keys into an element tree.
    virtual void Write(AVTree& element) const;
    virtual bool IsEarlierThan(const Source& other) const;

  private:
    std::string name_;
    double streamStart_;
    double sourceStart_;
    double duration_;
    int32_t tcMode_;
};

class TapeSource : public Source {
  public:
    using Source::Source;
    /// A tape source with the values of any source.
    explicit TapeSource(const Source& source) : Source(source) {}
    int32_t GetType() const override { return 1; }
};

class DiskSource : public Source {
  public:
    DiskSource(const Source& source, std::string path);
    explicit DiskSource(const AVTree& element);
    int32_t GetType() const override { return 2; }
    void Write(AVTree& element) const override;
    std::string GetPath() const { return path_; }

  private:
    std::string path_;
};

/// The sources of one stream.
class SourceList {
  public:
    /// Loads the stream tree's "SourceArray" (created empty when absent).
    explicit SourceList(AVTree& streamTree);
    SourceList(const SourceList&) = delete;
    SourceList& operator=(const SourceList&) = delete;
    ~SourceList();

    /// Appends the records of "SourceArray"; clears the list first unless keeping.
    void Load(AVTree& streamTree, bool keepExisting);
    /// Appends a tape source copied from the source; clears the list first unless keeping.
    void AddTapeSource(const Source& source, bool keepExisting);
    /// Replaces the elements of "SourceArray" with the records of the list.
    void Write(AVTree& streamTree) const;
    void Clear();

    const std::vector<std::unique_ptr<Source>>& Sources() const { return sources_; }

  private:
    std::vector<std::unique_ptr<Source>> sources_;
};

}  // namespace lumora
