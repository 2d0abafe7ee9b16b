// Fills the navigation pack at the head of every VOBU from the volume plan.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mux/pack_iterators.h"
#include "mux/pack_list.h"
#include "mux/vobu_search_info.h"

namespace lumora {

class CBlockNode;
class CCellNode;
class CVobuNode;
class VOBUNavWalk;

/// Where a domain's highlight records come from.
class HighlightSource {
  public:
    virtual ~HighlightSource() = default;
    /// Writes the 694-byte highlight record for the next interval of the duration; 0 or a code.
    virtual int32_t ReadHLI(uint8_t* buffer, int64_t duration) = 0;
};

/// Builds navigation packs. Each writer owns one and configures it per domain.
class CNavPacker {
  public:
    virtual ~CNavPacker() = default;

    /// Stores the domain's VOBU category value (APS trigger, 0 to 3) and its video standard.
    void Configure(uint8_t category, int32_t videoStandard);
    /// Fills the 2048-byte buffer with the navigation pack of the iterator's current pack; the
    /// highlight source and the VOB's navigation walk may be null (their fields stay zero).
    virtual void Pack(const ProgramStreamPackIterator& iterator, uint8_t scramblingControl,
                      uint8_t* buffer, HighlightSource* highlight, const VOBUNavWalk* walk);
    /// The same for a pack cursor.
    void Pack(const lumora::Pack& pack, uint8_t scramblingControl, uint8_t* buffer,
              HighlightSource* highlight, const VOBUNavWalk* walk);
    /// The logical block number of the last VOBU packed.
    uint32_t CurrentLBN() const { return lbn_; }

  private:
    // The search facts and index tables of one cell, made once for all its VOBUs.
    struct CellSearch {
        std::vector<VOBUSearchFacts> facts;
        std::vector<SRIIndexTable> tables;
        std::unordered_map<const CVobuNode*, size_t> index;
    };
    const CellSearch& SearchOf(const CCellNode& cell, const CBlockNode& block);

    uint32_t lbn_ = 0;
    uint8_t category_ = 0;
    int32_t videoStandard_ = 0;
    // The cells of the block being written (interleaved blocks alternate between them).
    const CBlockNode* block_ = nullptr;
    std::unordered_map<const CCellNode*, CellSearch> cells_;
};

}  // namespace lumora
