/*
 * Tests registering the disc file systems. Each Register call returns the volume-type number under
 * which Lookup finds its file system, and registering again keeps the same instances. A
 * DirEntryHandle built for one of those types holds an entry of the matching class. A UDF volume
 * made from an image channel holds that channel until the volume itself is released.
 */
#include "udf/disc_file_systems.h"

#include <gtest/gtest.h>

#include "files/model/dir_entry_handle.h"
#include "files/model/fs_types.h"
#include "files/posix/posix_file_system.h"
#include "udf/disc_volumes.h"

namespace lumora {
namespace {

// Registering as the disc-image builder does, once per builder.
void RegisterDiscFileSystems() {
    EXPECT_EQ(RegisterDVDFileSystem(), 6);
    EXPECT_EQ(RegisterUDFFileSystem(), 10);
    EXPECT_EQ(RegisterJolietFileSystem(), 15);
}

TEST(DiscFileSystems, SecondRegistrationKeepsTheSameFactories) {
    RegisterDiscFileSystems();
    // The numbers returned above are the keys Lookup uses.
    BaseFileSystem* dvd = FileSystemRegistry::Lookup(6);
    BaseFileSystem* udf = FileSystemRegistry::Lookup(10);
    BaseFileSystem* joliet = FileSystemRegistry::Lookup(15);
    EXPECT_NE(dynamic_cast<DVDFileSystem*>(dvd), nullptr);
    EXPECT_NE(dynamic_cast<UDFFileSystem*>(udf), nullptr);
    EXPECT_NE(dynamic_cast<JolietFileSystem*>(joliet), nullptr);

    RegisterDiscFileSystems();
    EXPECT_EQ(FileSystemRegistry::Lookup(6), dvd);
    EXPECT_EQ(FileSystemRegistry::Lookup(10), udf);
    EXPECT_EQ(FileSystemRegistry::Lookup(15), joliet);
    // Type 14 still gives the POSIX instance, so registering leaves the other types alone.
    EXPECT_EQ(FileSystemRegistry::Lookup(14), &PosixFileSystem::Instance());
}

TEST(DiscFileSystems, HandlesOfDiscVolumeTypesHoldFreshEntries) {
    RegisterDiscFileSystems();
    const struct {
        int32_t type;
        bool (*isRightClass)(BASE_DIR_ENTRY*);
    } cases[] = {
        {15, [](BASE_DIR_ENTRY* e) { return dynamic_cast<JOLIET_DIR_ENTRY*>(e) != nullptr; }},
        {10, [](BASE_DIR_ENTRY* e) { return dynamic_cast<UDF_DIR_ENTRY*>(e) != nullptr; }},
        {6, [](BASE_DIR_ENTRY* e) { return dynamic_cast<DVD_DIR_ENTRY*>(e) != nullptr; }},
    };
    for (const auto& c : cases) {
        DirEntryHandle entry(c.type);
        ASSERT_FALSE(entry.IsEmpty()) << c.type;
        EXPECT_TRUE(c.isRightClass(entry.Get())) << c.type;
        EXPECT_EQ(entry.GetVolumeType(), c.type);
        // A fresh entry has no volume yet.
        EXPECT_EQ(entry.CheckValidQuiet(), -16041);
    }
    // Type 3 is not registered here, so its handle stays empty.
    EXPECT_TRUE(DirEntryHandle(3).IsEmpty());
}

// The smallest channel: it only has to be held and let go.
class ImageChannel : public BASE_FILE_CHANNEL {
  public:
    ImageChannel() : BASE_FILE_CHANNEL(volume_type::kNtfs, nullptr, 0, 1) {}
    int32_t checkValid() override { return 0; }

  protected:
    const char* typeName() const override { return "test image"; }
};

TEST(DiscFileSystems, VolumeHoldsItsImageChannel) {
    UDFFileSystem udf;
    auto* channel = new ImageChannel;
    // The test holds one reference; newVolume adds the volume's own, giving 2.
    channel->retain();
    BASE_VOLUME* volume = udf.newVolume(channel);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->volumeType(), volume_type::kUdf);
    EXPECT_EQ(channel->accessors(), 2);
    EXPECT_EQ(static_cast<DiscImageVolume*>(volume)->imageChannel(), channel);

    // Quiet mode is set before the getName call, which is expected to fail.
    volume->setQuiet(true);
    char name[32];
    EXPECT_EQ(volume->getName(name, sizeof name), -16063);

    volume->retain();
    ReleaseObject(volume);
    // The count falls back to 1 once the volume's last reference is released, so the volume let go
    // of its channel.
    EXPECT_EQ(channel->accessors(), 1);
    ReleaseObject(channel);

    // Only the channel form of newVolume makes a volume. Of the three file systems, only UDF makes
    // an extended attribute.
    EXPECT_EQ(udf.newVolume(7), nullptr);
    EXPECT_EQ(udf.newVolume(), nullptr);
    BASE_EXT_ATTR* attribute = udf.newExtAttr();
    ASSERT_NE(attribute, nullptr);
    attribute->retain();
    ReleaseObject(attribute);
    EXPECT_EQ(JolietFileSystem().newExtAttr(), nullptr);
    EXPECT_EQ(DVDFileSystem().newExtAttr(), nullptr);
}

}  // namespace
}  // namespace lumora
