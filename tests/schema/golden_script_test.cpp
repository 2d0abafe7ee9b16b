// A hand-written piece of an authoring script holding every element class of the program
// chain, command, stream, track, session-file and view-state groups: it parses, reads back
// through the generated getters, and writes back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "schema/generated/element_bases.h"
#include "schema_test_support.h"
#include "tree/editor_containers.h"

namespace lumora {
namespace {

using namespace AuthorCore;
using testing::Document;
using testing::Editor;

template <class Base>
using Array = EditorArray<Editor<Base>>;
template <class Base>
using Set = EditorSet<Editor<Base>>;

constexpr char kScript[] = R"(DVDTitle = 
{
	cmdEditor = 
	{
		gprm = 
		[
/*0*/		"menuCounter",
/*1*/		"",
/*2*/		"language"
		];
	};
	PGC = 
	[
/*0*/	pgc1 = 
		{
			domain = "VTS";
			entryPoint = 
			[
/*0*/			bp1 = 
				{
					bPointType = "JUMPPT";
					CellCommand = 
					[
/*0*/					cmd1 = 
						{
							command = 2305843009213693952ULL;
							components = 
							{
								commandType = 2;
								linkType = 4;
								mainDestination = "Main menu";
							};
							isCompiled = true;
						}
					];
					isPTT = true;
					isValidBP = false;
					pgcRelativeTime = 12.500000000000000000;
					stillTime = 255;
					userName = "Opening";
				}
			];
			entryType = true;
			NetdiscTimeMarker = 
			[
/*0*/			tm1 = 
				{
					pgcRelativeTime = 30.250000000000000000;
					userName = "Halfway";
					userTMURL = "http://example.org/half";
				}
			];
			overview = 
			{
				CachedButtonLink = 
				[
/*0*/				"pgc2"
				];
				cachedButtonLinks = 
				[];
				filtered = true;
				location = 
				{
					height = 60;
					left = 120;
					top = 40;
					width = 80;
				};
				PTLblockOpDone = true;
				ptlCountryCode = 21843;
				userName = "Feature";
			};
			PGC_AST_CTLT = 
			[
/*0*/			PGC_AST_CTLT1 = 
				{
					AvailabilityFlag = true;
					DecodingAudioStreamNumber = 1;
				}
			];
			PGC_NV_CTL = 
			{
				PGPlaybackMode = 0;
				srpIDReferenceNextPGCN = "srp2";
				stillTime = 10;
			};
			PGC_PLT = 
			[
/*0*/			cp1 = 
				{
					Cb = 128;
					Cr = 128;
					Luminance = 235;
				}
			];
			PGC_SPST_CTLT = 
			[
/*0*/			sctl1 = 
				{
					AvailabilityFlag = true;
					DecodingSPStreamWide = 2;
				}
			];
			PostCommand = 
			[];
			PreCommand = 
			[
/*0*/			preCommand1 = 
				{
					components = 
					{
						commandType = 4;
						directSet = true;
						setArgOne = 3;
						setArgTwo = 7;
					};
				}
			];
			PTL_ID_FLD = 8;
			timeInterval = 5;
			track = 
			[
/*0*/			trk1 = 
				{
					logicalSequence = 1;
					Stream = 
					[
/*0*/					strm1 = 
						{
							buttons = 
							[
/*0*/							btn1 = 
								{
									Command = 
									[
/*0*/									cmd2 = 
										{
											components = 
											{
												commandType = 3;
												specificCommand = 2;
											};
										}
									];
									NetdiscEvent = 
									[
/*0*/									event1 = 
										{
											target = "_blank";
											type = 2;
											URL = "http://example.org/";
										}
									];
								}
							];
							line21_field1 = 
							{
								Path = "./captions.scc";
							};
							pgcRelativePlayTime = 95.500000000000000000;
							sfReference = "sf1";
							streamDuration = 100;
							streamID = 3;
							streamType = 1;
						}
					];
					trackSize = 1099511627776ULL;
					trackType = "VIDEO";
				}
			];
			UOP = 
			[
/*0*/			true,
/*1*/			false
			];
			userPlayTime = 120.75000000000000000;
			vtsIDReference = "vts1";
		}
	];
	sessionFiles = 
	{
		sf1 = 
		{
			SessionFileRef = 
			{
				Path = "./movie.session";
			};
			streamDescriptions = 
			{
				ID_12 = 
				{
					assetModDate = 1700000000;
					description = 
					{
						StreamInfoTree = 
						{
							Name = "video";
						};
						StreamTree = 
						{};
					};
					id = 12;
					size = 4096;
					sizeEnd = 20;
					sizeLine21 = true;
					sizeStart = 10;
				};
			};
		};
	};
	TitleStreamAttributes = 
	{
		Audio = 
		{
			applicationMode = 1;
			streamCount = 1;
			Streams = 
			[
/*0*/			attr1 = 
				{
					specificCode = 25966;
					type = 1;
				}
			];
		};
		Subpicture = 
		{};
		Video = 
		{
			css = true;
			displayMode = 2;
			isCopyrighted = true;
		};
	};
})";

// The first comparison runs before any getter is called, so it checks only parse and write-back.
// The last one checks that all the reads in between left the text untouched.
TEST(GoldenScript, ParsesReadsThroughTheBasesAndWritesBackTheSameBytes) {
    Document doc(kScript);
    EXPECT_EQ(testing::Text(*doc.Root()), kScript);
    AVTree* root = doc.Root();
    // Looks up a top-level path from the root and wraps the node in the document's handle. The
    // cast assumes each path passed here names a multi-node: "cmdEditor", "PGC", "sessionFiles"
    // and "TitleStreamAttributes" are all braces or brackets in the script.
    auto handle = [&](const char* path) {
        return doc.Handle(static_cast<AVTreeMultiNode*>(root->FindPath(path)));
    };

    Editor<CMDEditorBase> registers(handle("cmdEditor"));
    // gprm has three items, and the empty string at index 1 still counts toward the total.
    EXPECT_EQ(registers.GetGPRMCount(), 3u);
    EXPECT_EQ(registers.GetGPRM(2), "language");

    Editor<PGCEditorBase> pgc(Array<PGCEditorBase>(handle("PGC"), nullptr).GetElementAt(0));
    EXPECT_EQ(pgc.GetDomain(), "VTS");
    EXPECT_TRUE(pgc.GetEntryType());
    EXPECT_EQ(pgc.GetPTL_ID_FLD(), 8u);
    EXPECT_EQ(pgc.GetTimeInterval(), 5u);
    EXPECT_EQ(pgc.GetUserPlayTime(), 120.75);
    EXPECT_EQ(pgc.GetVtsIDReference(), "vts1");
    // pgc1 sets srpIDReferenceNextPGCN only inside PGC_NV_CTL and has no srpIDReference of its
    // own, so this getter falls back to an empty string.
    EXPECT_EQ(pgc.GetSrpIDReference(), "");
    EXPECT_EQ(pgc.GetUOPCount(), 2u);
    EXPECT_TRUE(pgc.GetUOP(0));
    // UOP holds only two items, so index 5 is out of range, and the test expects it to read as
    // false.
    EXPECT_FALSE(pgc.GetUOP(5));

    Editor<EntryPointEditorBase> entry(
        Array<EntryPointEditorBase>(pgc.GetEntryPoint(), nullptr).At(0));
    EXPECT_EQ(entry.GetBPointType(), "JUMPPT");
    EXPECT_TRUE(entry.GetIsPTT());
    EXPECT_FALSE(entry.GetIsValidBP());
    EXPECT_EQ(entry.GetPgcRelativeTime(), 12.5);
    EXPECT_EQ(entry.GetStillTime(), 255u);
    EXPECT_EQ(entry.GetUserName(), "Opening");
    Editor<CommandEditorBase> cell(Array<CommandEditorBase>(entry.GetCellCommand(), nullptr).At(0));
    // 2305843009213693952 in the script is 2^61, which is written here as a shift of 1 by 61.
    EXPECT_EQ(cell.GetCommand(), uint64_t{1} << 61);
    EXPECT_TRUE(cell.GetIsCompiled());
    Editor<ComponentsEditorBase> fields(cell.GetComponents());
    EXPECT_EQ(fields.GetCommandType(), 2u);
    EXPECT_EQ(fields.GetLinkType(), 4u);
    EXPECT_EQ(fields.GetMainDestination(), "Main menu");

    Editor<TimeMarkerEditorBase> marker(
        Array<TimeMarkerEditorBase>(pgc.GetNetdiscTimeMarker(), nullptr).At(0));
    EXPECT_EQ(marker.GetPgcRelativeTime(), 30.25);
    EXPECT_EQ(marker.GetUserTMURL(), "http://example.org/half");
    // tm1 has no isAttached field, so the getter returns its default of false.
    EXPECT_FALSE(marker.GetIsAttached());

    Editor<OverviewEditorBase> overview(pgc.GetOverview());
    EXPECT_EQ(overview.GetCachedButtonLinkCount(), 1u);
    EXPECT_EQ(overview.GetCachedButtonLink(0), "pgc2");
    EXPECT_TRUE(overview.GetFiltered());
    EXPECT_TRUE(overview.GetPTLBlockOpDone());
    EXPECT_EQ(overview.GetPtlCountryCode(), 21843u);
    EXPECT_EQ(overview.GetUserName(), "Feature");
    Editor<LocationEditorBase> location(overview.GetLocation());
    // Checking the sum covers all four getters in one assertion: 120 + 40 + 80 + 60 = 300.
    EXPECT_EQ(location.GetLeft() + location.GetTop() + location.GetWidth() + location.GetHeight(),
              300u);

    Editor<AudioStreamControlEditorBase> audio(
        Array<AudioStreamControlEditorBase>(pgc.GetPGC_AST_CTLT(), nullptr).At(0));
    EXPECT_TRUE(audio.GetAvailabilityFlag());
    EXPECT_EQ(audio.GetDecodingAudioStreamNumber(), 1u);
    Editor<NavigationControlEditorBase> navigation(pgc.GetPGC_NV_CTL());
    EXPECT_EQ(navigation.GetSrpIDReferenceNextPGCN(), "srp2");
    EXPECT_EQ(navigation.GetStillTime(), 10u);
    Editor<ColorPaletteEditorBase> colour(
        Array<ColorPaletteEditorBase>(pgc.GetPGC_PLT(), nullptr).At(0));
    EXPECT_EQ(colour.GetLuminance(), 235u);
    Editor<SPStreamControlEditorBase> subpicture(
        Array<SPStreamControlEditorBase>(pgc.GetPGC_SPST_CTLT(), nullptr).At(0));
    EXPECT_EQ(subpicture.GetDecodingSPStreamWide(), 2u);
    // sctl1 sets only DecodingSPStreamWide, so the 4:3 stream number, which is absent, reads as 0.
    EXPECT_EQ(subpicture.GetDecodingSPStream4To3(), 0u);
    // PostCommand is written as "[]", and it parses as an empty array whose count is zero.
    EXPECT_EQ(Array<CommandEditorBase>(pgc.GetPostCommand(), nullptr).GetCount(), 0u);
    Editor<CommandEditorBase> pre(Array<CommandEditorBase>(pgc.GetPreCommand(), nullptr).At(0));
    // preCommand1 has no command or isCompiled field, so only its components are read back.
    EXPECT_EQ(Editor<ComponentsEditorBase>(pre.GetComponents()).GetSetArgTwo(), 7u);

    Editor<TrackEditorBase> track(Array<TrackEditorBase>(pgc.GetTrack(), nullptr).At(0));
    EXPECT_EQ(track.GetTrackType(), "VIDEO");
    // 1099511627776ULL in the script is 2^40, which is written here as a shift of 1 by 40.
    EXPECT_EQ(track.GetTrackSize(), uint64_t{1} << 40);
    EXPECT_EQ(track.GetLogicalSequence(), 1u);
    Editor<StreamEditorBase> stream(Array<StreamEditorBase>(track.GetStream(), nullptr).At(0));
    EXPECT_EQ(stream.GetStreamType(), 1);
    EXPECT_EQ(stream.GetStreamID(), 3);
    EXPECT_EQ(stream.GetStreamDuration(), 100.0) << "an integer node reads as a double";
    EXPECT_EQ(stream.GetPgcRelativePlayTime(), 95.5);
    EXPECT_EQ(stream.GetSfReference(), "sf1");
    // line21_field1 is read through its raw node with FindPath, not through a typed editor.
    EXPECT_EQ(stream.GetLine21_field1().node->FindPath("Path")->GetString(), "./captions.scc");
    Editor<ButtonActionEditorBase> button(
        Array<ButtonActionEditorBase>(stream.GetButtons(), nullptr).At(0));
    Editor<CommandEditorBase> jump(Array<CommandEditorBase>(button.GetCommand(), nullptr).At(0));
    EXPECT_EQ(Editor<ComponentsEditorBase>(jump.GetComponents()).GetSpecificCommand(), 2u);
    Editor<NetdiscEventEditorBase> event(
        Array<NetdiscEventEditorBase>(button.GetNetdiscEvent(), nullptr).At(0));
    EXPECT_EQ(event.GetType(), 2u);
    EXPECT_EQ(event.GetURL(), "http://example.org/");
    EXPECT_EQ(event.GetTarget(), "_blank");

    // sessionFiles is a brace map keyed by name, so the session file is looked up in a Set by its
    // key "sf1" rather than by position.
    Editor<SFEditorBase> session(Set<SFEditorBase>(handle("sessionFiles"), nullptr).Find("sf1"));
    EXPECT_EQ(session.GetSessionFileRef().node->FindPath("Path")->GetString(), "./movie.session");
    // The stream descriptions carry their own class key, with tag "ID_". Passing that key to the
    // Set is what lets Find use the full name "ID_12", and the entry's own id field holds the
    // matching 12.
    const EditorArrayHandle descriptions = session.GetStreamDescriptions();
    EXPECT_EQ(descriptions.GetClassKey()->GetTag(), "ID_");
    Editor<SFStreamEditorBase> entry12(
        Set<SFStreamEditorBase>(descriptions, descriptions.GetClassKey()).Find("ID_12"));
    EXPECT_EQ(entry12.GetId(), 12);
    EXPECT_EQ(entry12.GetAssetModDate(), 1700000000);
    EXPECT_EQ(entry12.GetSize(), 4096u);
    EXPECT_EQ(entry12.GetSizeStart(), 10u);
    EXPECT_EQ(entry12.GetSizeEnd(), 20u);
    EXPECT_TRUE(entry12.GetSizeLine21());
    Editor<SFStreamDescriptionEditorBase> description(entry12.GetDescription());
    // StreamTree is written as "{}", and only the Name under StreamInfoTree is checked.
    EXPECT_EQ(description.GetStreamInfoTree().node->FindPath("Name")->GetString(), "video");

    Editor<StreamAttributesEditorBase> attributes(handle("TitleStreamAttributes"));
    Editor<AudioSubpictureStreamAttributeEditorBase> audio_attributes(attributes.GetAudio());
    EXPECT_EQ(audio_attributes.GetApplicationMode(), 1u);
    EXPECT_EQ(audio_attributes.GetStreamCount(), 1u);
    Editor<StreamAttributeEditorBase> language(
        Array<StreamAttributeEditorBase>(audio_attributes.GetStreams(), nullptr).At(0));
    // The script stores 25966, which equals 0x656e, so this assertion ties the decimal text in the
    // script to the hex constant.
    EXPECT_EQ(language.GetSpecificCode(), 0x656eu);
    Editor<VideoEditorBase> video(attributes.GetVideo());
    EXPECT_TRUE(video.GetCss());
    EXPECT_TRUE(video.GetIsCopyrighted());
    EXPECT_EQ(video.GetDisplayMode(), 2u);
    // The Video block has no apsLevel field, so the getter returns its default of 0.
    EXPECT_EQ(video.GetApsLevel(), 0u);

    EXPECT_EQ(doc.Changes(), 0u) << "reading an existing script creates nothing";
    // If any getter for an absent field (srpIDReference, isAttached, DecodingSPStream4To3,
    // apsLevel) had inserted a node, this text would no longer match kScript.
    EXPECT_EQ(testing::Text(*doc.Root()), kScript);
}

}  // namespace
}  // namespace lumora
