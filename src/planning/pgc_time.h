// Where a VOB time lies for the author: a time inside a program chain of the authoring script,
// with the program chain's identifier and user name, printed in messages.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace lumora {

/// A time inside a program chain (or inside a VOB when no program chain was found), the
/// program chain's identifier and user name, and the video type that shapes its printed form.
class PGCTime {
  public:
    /// Video types: unknown, 25 frames a second, 29.97 frames a second.
    enum VideoType : int32_t { kUnknownVideo = 0, kVideo25 = 1, kVideo2997 = 2 };

    /// Time 0, no names, video type 0.
    PGCTime() = default;
    /// The time and names, video type 0.
    PGCTime(int64_t time, std::string pgcIdentifier, std::string pgcUserName);

    int64_t GetTime() const { return time_; }
    void SetTime(int64_t time) { time_ = time; }
    /// The time in seconds.
    double GetSeconds() const;
    /// Sets the time from seconds.
    void SetSeconds(double seconds);
    const std::string& GetPGCIdentifier() const { return pgcIdentifier_; }
    void SetPGCIdentifier(const std::string& identifier) { pgcIdentifier_ = identifier; }
    const std::string& GetPGCUserName() const { return pgcUserName_; }
    void SetPGCUserName(const std::string& name) { pgcUserName_ = name; }
    int32_t GetVideoType() const { return videoType_; }
    void SetVideoType(int32_t type) { videoType_ = type; }

    /// The names the planning error's callers read the fields by.
    int64_t Time() const { return time_; }
    const std::string& PGCID() const { return pgcIdentifier_; }
    void SetPGCID(std::string id) { pgcIdentifier_ = std::move(id); }
    const std::string& PGCName() const { return pgcUserName_; }
    void SetPGCName(std::string name) { pgcUserName_ = std::move(name); }
    int32_t VideoType() const { return videoType_; }

    /// Same time, names and video type.
    bool operator==(const PGCTime& other) const = default;

    /// 540000 ticks for type 1, 450450 for type 2, 0 otherwise.
    int64_t FieldPeriod() const;
    /// Type 0 for period 0, type 2 for a multiple of 450450, type 1 otherwise.
    void SetVideoTypeFromPeriod(int64_t period);
    /// The type a field or frame period gives, as SetVideoTypeFromPeriod sets it.
    static int32_t VideoTypeOfPeriod(int64_t period);

    /// Writes the time as a time code of the video type (types 1 and 2) or in seconds.
    void FormatTime(std::string& text, int32_t videoType) const;
    /// Writes the time in the record's own video type.
    void FormatTime(std::string& text) const { FormatTime(text, videoType_); }
    /// Writes the time in the video type a period gives; the record's type is kept.
    void FormatTimeForPeriod(std::string& text, int64_t period) const;
    /// The time in the record's own video type as a new string.
    std::string FormatTime() const;

    /// Writes the time, " in PGC " and the quoted user name.
    std::ostream& Print(std::ostream& stream) const;
    /// Writes the location's text as the member Print does.
    static std::ostream& Print(std::ostream& stream, const PGCTime& location) {
        return location.Print(stream);
    }

  private:
    int64_t time_ = 0;
    std::string pgcIdentifier_;
    std::string pgcUserName_;
    int32_t videoType_ = kUnknownVideo;
};

/// Prints the location as PGCTime::Print does.
std::ostream& operator<<(std::ostream& stream, const PGCTime& location);

}  // namespace lumora
