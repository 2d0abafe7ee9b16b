#pragma once

#include <cstdint>

#include "files/model/base_server.h"

namespace lumora {

/// Base of servers of the local machine: one volume table shared by every instance.
class BASE_LOCAL_SERVER : public BASE_SERVER {
  public:
    /// The most volumes the shared table holds.
    static constexpr int32_t kMaxVolumes = 32;

    explicit BASE_LOCAL_SERVER(int32_t serverType);

    int32_t setVolume(int32_t index, BASE_VOLUME* volume) override;
    int32_t releaseVolumes() override;
    int32_t getAddr(intptr_t kind, intptr_t& address) override;
    int32_t login(const char* user, const char* password) override;
    int32_t logout() override;
    int32_t getNumberOfVolumes(int32_t& count, bool refresh) override;
    int32_t getVolumes(int32_t& count, BASE_VOLUME* const*& volumes, bool refresh) override;
    int32_t isOffLine(int32_t& offLine) override;
    int32_t getServerName(char* buffer, int32_t size) override;
    int32_t dump(std::ostream& out, int32_t indent, bool recursive) override;

  protected:
    /// The volume at an index of the shared table, or null.
    static BASE_VOLUME* volumeAt(int32_t index);
    /// The number of volumes in the shared table.
    static int32_t volumeCount();
    /// Sets the number of volumes in the shared table.
    static void setVolumeCount(int32_t count);
};

}  // namespace lumora
