// Walks the packs of a VOB, a block or a whole VOB set in the order they are written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "mux/pack_list.h"
#include "planning/block_node.h"
#include "planning/mux_factory.h"
#include "planning/stream_key.h"
#include "planning/vob_set.h"

namespace lumora {

class VOBPackIterator;

/// A walk over the packs of a program stream or a group of them.
class ProgramStreamPackIterator {
  public:
    virtual ~ProgramStreamPackIterator() = default;

    /// A heap copy of the same kind.
    virtual std::unique_ptr<ProgramStreamPackIterator> Clone() const = 0;
    /// The current pack.
    virtual Pack& CurrentPack() = 0;
    /// The current pack, for reading.
    virtual const Pack& CurrentPack() const = 0;
    /// Steps to the next pack; the base only counts it.
    virtual void Next() { ++count_; }
    /// The cursor of one stream of the current VOB, or null.
    virtual Pack* StreamCursor(const StreamKey& key) = 0;
    /// The iterator of the VOB the current pack belongs to.
    virtual VOBPackIterator& VOBIterator() = 0;

    /// True once every pack has been passed.
    bool AtEnd() const { return count_ == total_; }
    /// Packs passed so far.
    uint32_t Count() const { return count_; }
    /// Packs in all.
    uint32_t Total() const { return total_; }

  protected:
    ProgramStreamPackIterator() = default;
    ProgramStreamPackIterator(const ProgramStreamPackIterator&) = default;
    ProgramStreamPackIterator& operator=(const ProgramStreamPackIterator&) = default;

    uint32_t count_ = 0;
    uint32_t total_ = 0;
};

/// The packs of one VOB's streams merged by SCR; on equal SCRs the stream later in key order
/// comes first.
class VOBPackIterator : public ProgramStreamPackIterator {
  public:
    /// One cursor per list of the map, each on its list's first pack.
    explicit VOBPackIterator(PackListMap& lists);
    VOBPackIterator(const VOBPackIterator& other);
    VOBPackIterator& operator=(const VOBPackIterator& other);
    ~VOBPackIterator() override = default;

    std::unique_ptr<ProgramStreamPackIterator> Clone() const override;
    Pack& CurrentPack() override;
    const Pack& CurrentPack() const override;
    void Next() override;
    Pack* StreamCursor(const StreamKey& key) override;
    VOBPackIterator& VOBIterator() override { return *this; }
    /// Steps on and answers the iterator as it was before.
    VOBPackIterator operator++(int);

  private:
    void SelectCurrent();

    std::map<StreamKey, Pack, StreamKeyLess> cursors_;
    Pack* current_ = nullptr;
};

/// The packs of a block: interleaved units of its VOBs, unit 0 of every VOB, then unit 1, ...
class BlockPackIterator : public ProgramStreamPackIterator {
  public:
    /// An empty walk.
    BlockPackIterator() = default;
    /// One VOB iterator per VOB of the block, in block order.
    explicit BlockPackIterator(const CBlockNode& block);
    /// Over the given VOB iterators, in order.
    explicit BlockPackIterator(std::vector<VOBPackIterator> vobs);

    std::unique_ptr<ProgramStreamPackIterator> Clone() const override;
    Pack& CurrentPack() override { return VOBIterator().CurrentPack(); }
    const Pack& CurrentPack() const override;
    void Next() override;
    Pack* StreamCursor(const StreamKey& key) override { return VOBIterator().StreamCursor(key); }
    VOBPackIterator& VOBIterator() override;
    /// Steps on and answers the iterator as it was before.
    BlockPackIterator operator++(int);
    /// The interleaved unit being walked.
    uint32_t ILVUNumber() const { return ilvu_number_; }

  private:
    std::vector<VOBPackIterator> vobs_;
    size_t current_ = 0;
    uint32_t ilvu_number_ = 0;
};

/// The packs of every block of a VOB set, block after block.
class TitlePackIterator : public ProgramStreamPackIterator {
  public:
    /// One block iterator per block of the set, in order.
    explicit TitlePackIterator(const VOBSNode& set);
    /// Over the given block iterators, in order.
    explicit TitlePackIterator(std::vector<BlockPackIterator> blocks);

    std::unique_ptr<ProgramStreamPackIterator> Clone() const override;
    Pack& CurrentPack() override { return BlockIterator().CurrentPack(); }
    const Pack& CurrentPack() const override;
    void Next() override;
    Pack* StreamCursor(const StreamKey& key) override { return BlockIterator().StreamCursor(key); }
    VOBPackIterator& VOBIterator() override { return BlockIterator().VOBIterator(); }
    /// The current block's iterator.
    BlockPackIterator& BlockIterator();
    /// Steps on and answers the iterator as it was before.
    TitlePackIterator operator++(int);

  private:
    void SkipFinishedBlocks();

    std::vector<BlockPackIterator> blocks_;
    size_t current_ = 0;
};

}  // namespace lumora
