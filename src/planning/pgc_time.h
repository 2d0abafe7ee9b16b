// The place of a time inside a program chain, as errors and messages report it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace lumora {

/// A location: a time within a program chain (or, when none was found, within the VOB), the
/// program chain's identifier and user name, and the video type that selects the time's text
/// form (0 unknown, 1 25 frames per second, 2 29.97 frames per second).
class PGCTime {
  public:
    /// Time 0, no names, video type 0.
    PGCTime() = default;
    /// A time and the program chain's identifier and user name; video type 0.
    PGCTime(int64_t time, std::string pgc_id, std::string pgc_name)
        : time_(time), pgc_id_(std::move(pgc_id)), pgc_name_(std::move(pgc_name)) {}

    /// The time in 27 MHz ticks.
    int64_t Time() const { return time_; }
    void SetTime(int64_t time) { time_ = time; }
    /// The identifier of the program chain node.
    const std::string& PGCID() const { return pgc_id_; }
    void SetPGCID(std::string id) { pgc_id_ = std::move(id); }
    /// The program chain's user name.
    const std::string& PGCName() const { return pgc_name_; }
    void SetPGCName(std::string name) { pgc_name_ = std::move(name); }
    /// 0 unknown, 1 PAL, 2 NTSC.
    int32_t VideoType() const { return video_type_; }
    void SetVideoType(int32_t type) { video_type_ = type; }

    /// Same time, names and video type.
    bool operator==(const PGCTime& other) const = default;

  private:
    int64_t time_ = 0;
    std::string pgc_id_;
    std::string pgc_name_;
    int32_t video_type_ = 0;
};

}  // namespace lumora
