// The audio and subpicture attribute tables of a domain's stream attributes.
#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "editors/element_editors.h"

namespace lumora {
namespace {

using testing::Script;

// A new title set's attributes have no Audio table until GetAudioAttributes creates it, and that
// call creates only the audio table; each getter makes just its own table.
TEST(StreamAttributes, AudioAndSubpictureTablesAreMadeWhenAbsent) {
    Script script;
    LMEditor root = script.Editor();
    VTSEditor set;
    root.AppendVTS(set);
    StreamAttributesEditor attributes(set.GetTitleStreamAttributes());
    const AVTreeMultiNode* node = attributes.GetNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->FindChild("Audio"), nullptr);

    AudioSPUAttributeEditor audio;
    attributes.GetAudioAttributes(audio);
    ASSERT_NE(node->FindChild("Audio"), nullptr);
    EXPECT_EQ(audio.GetNode(), node->FindChild("Audio"));
    EXPECT_EQ(audio.GetStreamCount(), 0u);
    // The audio getter left the subpicture table uncreated.
    EXPECT_EQ(node->FindChild("Subpicture"), nullptr);

    AudioSPUAttributeEditor subpicture;
    attributes.GetSubpictureAttributes(subpicture);
    ASSERT_NE(node->FindChild("Subpicture"), nullptr);
    EXPECT_EQ(subpicture.GetNode(), node->FindChild("Subpicture"));
    // A second look-up reaches the same table.
    AudioSPUAttributeEditor again;
    EXPECT_EQ(attributes.GetAudioAttributes(again).GetNode(), audio.GetNode());
}

}  // namespace
}  // namespace lumora
