// A title's packs in writing order as the navigation walk reads them: all given at once, or made
// one by one as the walk reaches them and let go once no walk needs them any more, so that only
// the stretch between the pack being written and the walk's look-ahead is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumora {

/// One pack of a title, in writing order, as the navigation data sees it (27 MHz times).
struct NavWalkPack {
    uint8_t kind = 0;          ///< a nav_kind value
    uint16_t vob = 0;          ///< the VOB it belongs to
    uint32_t vobu = 0;         ///< the index of its VOBU among its VOB's VOBUs
    uint8_t stream = 0;        ///< audio or subpicture stream number
    int64_t time = 0;          ///< its SCR
    int64_t pts = 0;           ///< audio: the PTS of its chunk
    int32_t firstAU = 0;       ///< video: the access unit on which its data begins
    int64_t unitStart = 0;     ///< subpicture: presentation time of its unit
    int64_t unitDuration = 0;  ///< subpicture: the unit's duration
};

/// The packs of a title, read by their index in writing order.
class NavWalkPacks {
  public:
    /// Makes the next pack in writing order; false once the title has no more.
    using Producer = std::function<bool(NavWalkPack&)>;

    NavWalkPacks() = default;
    /// All of a title's packs.
    explicit NavWalkPacks(const std::vector<NavWalkPack>& packs);
    /// Packs made by `producer` as they are asked for.
    explicit NavWalkPacks(Producer producer);

    /// The pack at `index`, made now if it is not yet; nullptr past the title's last pack. The
    /// pointer holds until the next call. Asking for a pack let go is an internal error.
    const NavWalkPack* Find(size_t index);
    /// Lets go of every pack before `index`.
    void Forget(size_t index);
    /// The most packs held at one time.
    size_t MostHeld() const { return mostHeld_; }

  private:
    void Append(const NavWalkPack& pack);

    std::vector<NavWalkPack> ring_;  // pack i in slot i & (ring_.size() - 1)
    size_t first_ = 0;               // the oldest pack held
    size_t end_ = 0;                 // one past the newest pack made
    size_t mostHeld_ = 0;
    Producer producer_;
};

}  // namespace lumora
