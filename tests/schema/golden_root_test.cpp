// Hand-written scripts holding every element class of the script root, volume, automation,
// manager and title-set groups, and every class of the image script: they parse, read through
// the generated getters and write back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "schema/generated/element_bases.h"
#include "schema/image_editors.h"
#include "schema/region_flags.h"
#include "schema_test_support.h"
#include "tree/editor_containers.h"

namespace lumora {
namespace {

using namespace AuthorCore;
using testing::Document;
using testing::Editor;

// Array and Set wrap editors of one base in the container types; every use below passes nullptr as
// the second argument.
template <class Base>
using Array = EditorArray<Editor<Base>>;
template <class Base>
using Set = EditorSet<Editor<Base>>;

constexpr char kAuthoringScript[] = R"(DVDTitle = 
{
	AMG = 
	{
		AMGI = 
		{
			DiscSide = 1;
			PVR_ID = "Audio provider";
			VolumeCount = 1;
			VolumeNumber = 1;
		};
		AMGM_LU = 
		[];
		APFlag = true;
		ATTG = 
		[
/*0*/		attg1 = 
			{
				ATT = 
				[
/*0*/				att1 = 
					{
						ATTType = "AOTT/AVTT";
						pgcReference = "pgc1";
					}
				];
				RTNmenu = true;
			}
		];
		css = true;
		MenuStreamAttributes = 
		{};
		TXTDT_LU = 
		[];
	};
	AssetCompliance = 1;
	autoDVD = 
	{
		dltCopies = 1;
		dvdrCopies = 1;
		encodeClips = 
		[
/*0*/		encodeClip1 = 
			{
				encoderJob = "job 7";
				encoderJobDode = true;
				sessionRef = "sf1";
			}
		];
		SMTPServer = "mail.example.org";
		writeDVDVolume = true;
	};
	BuildJoliet = true;
	FEversions = 
	[
/*0*/	"20583"
	];
	ToDo = 
	{
		hasBeenChecked = true;
		violationCount = 2;
	};
	VersionNumber = 7;
	VMG = 
	{
		bpIDFirstPlayReference = "pgc1";
		hasTextDataManager = true;
		id = "DISC ID     ";
		overview = 
		{
			discLayers = 1;
			initialHasPTL = true;
			parentalCountries = 
			[
/*0*/			"US",
/*1*/			"DE"
			];
		};
		PTL_MAI = 
		[
/*0*/		SU = 
			[
/*0*/			{
					PTL_ID_FLD_VMG = 3;
				}
			]
		];
		TXTDT_LU = 
		[
/*0*/		td1 = 
			{
				CHRS = 0;
				TXTDT_LCD = 25966;
				TXTDT_LU_SRP = 
				[
/*0*/				srp1 = 
					{
						IDCD = 48;
						text = "Feature";
					}
				];
			}
		];
		VMGI = 
		{
			DiscSide = 1;
			POS_CD = 4294967296ULL;
			PVR_ID = "Provider";
			VMG_CAT = 
			[
/*0*/			RMA1 = false,
/*1*/			RMA2 = true,
/*2*/			RMA3 = false,
/*3*/			RMA4 = false,
/*4*/			RMA5 = false,
/*5*/			RMA6 = false,
/*6*/			RMA7 = true,
/*7*/			RMA8 = true
			];
			VolumeCount = 1;
			VolumeNumber = 1;
		};
		VMGM_LU = 
		[
/*0*/		lu1 = 
			{
				LCD = 23130;
				LU_PGCI_SRP = 
				[
/*0*/				srp1 = 
					{
						bpIDReference = "pgc2";
						MenuID = 2;
					}
				];
			}
		];
	};
	volInfo = 
	{
		discEncryptionStatus = 1;
		discLayerCount = 2;
		disk_name = "HOLIDAY";
		dvdROMpath = "/media/extras";
		imageSize = 8589934592ULL;
		ISO9660 = 
		{
			PrimaryVolumeDescripter = 
			{
				PublisherIdentifier = "Example Films";
			};
		};
		layer1StartByte = 4294967296ULL;
		layerBreak = 
		{
			fileName = "VTS_01_1.VOB";
			LBN = 1200;
		};
		sectorSize = 2054;
	};
	VTS = 
	[
/*0*/	vts1 = 
		{
			IsATS = true;
			TitleStreamAttributes = 
			{};
			VTS_PGCI_SRP = 
			[
/*0*/			srp1 = 
				{
					bpIDReference = "pgc1";
				}
			];
			VTSM = 
			{
				VTSM_LU = 
				[];
			};
			VTSTT = 
			[
/*0*/			tt1 = 
				{
					AGL_Ns = 2;
					TT_PB_TY = 
					{
						TT_PB_TY2 = 0;
						UOP1 = true;
					};
					VTS_PTT = 
					[
/*0*/					ptt1 = 
						{
							pgIDReference = "bp1";
							srpIDReference = "srp1";
						}
					];
				}
			];
		}
	];
})";

// The text is compared before any read and again after all of them, and Changes must stay 0, so
// each getter used here must read a node or fall back to a default without creating one.
TEST(GoldenRoot, AnAuthoringScriptReadsThroughTheBasesAndWritesBackTheSameBytes) {
    Document doc(kAuthoringScript);
    EXPECT_EQ(testing::Text(*doc.Root()), kAuthoringScript);
    Editor<LumoraEditorBase> root(doc.RootHandle());
    EXPECT_EQ(root.GetAssetCompliance(), 1u);
    EXPECT_TRUE(root.GetBuildJoliet());
    // BuildUDF is absent from the script; true is the getter's default.
    EXPECT_TRUE(root.GetBuildUDF());
    EXPECT_EQ(root.GetVersionNumber(), 7u);
    EXPECT_EQ(root.GetFEversions(0), "20583");
    Editor<ToDoEditorBase> todo(root.GetToDo());
    EXPECT_TRUE(todo.GetHasBeenChecked());
    EXPECT_EQ(todo.GetViolationCount(), 2u);

    Editor<AMGEditorBase> amg(root.GetAMG());
    EXPECT_TRUE(amg.GetAPFlag());
    EXPECT_TRUE(amg.GetCss());
    // ATTIsGenerated and the AMG's id are absent, so both are defaults; the id default is twelve
    // spaces.
    EXPECT_FALSE(amg.GetATTIsGenerated());
    EXPECT_EQ(amg.GetId(), "            ");
    EXPECT_EQ(Editor<AMGIEditorBase>(amg.GetAMGI()).GetPVR_ID(), "Audio provider");
    // ATTG's items are reached through an EditorArray, and At(0) yields an editor on attg1.
    Editor<GroupEditorBase> group(Array<GroupEditorBase>(amg.GetATTG(), nullptr).At(0));
    EXPECT_TRUE(group.GetRTNmenu());
    Editor<ATTEditorBase> title(Array<ATTEditorBase>(group.GetATT(), nullptr).At(0));
    EXPECT_EQ(title.GetATTType(), "AOTT/AVTT");
    EXPECT_EQ(title.GetPgcReference(), "pgc1");

    Editor<AutoDVDEditorBase> automation(root.GetAutoDVD());
    EXPECT_EQ(automation.GetDltCopies(), 1u);
    EXPECT_EQ(automation.GetDvdrcopiesCopies(), 0u)
        << "the skeleton's \"dvdrCopies\" is not this key";
    EXPECT_TRUE(automation.GetWriteDVDVolume());
    EXPECT_EQ(automation.GetSMTPServer(), "mail.example.org");
    Editor<EncodeClipEditorBase> clip(
        Array<EncodeClipEditorBase>(automation.GetEncodeClips(), nullptr).At(0));
    EXPECT_TRUE(clip.GetEncoderJobDode());
    EXPECT_EQ(clip.GetEncoderJob(), "job 7");

    Editor<VMGEditorBase> vmg(root.GetVMG());
    EXPECT_EQ(vmg.GetBpIDFirstPlayReference(), "pgc1");
    EXPECT_TRUE(vmg.GetHasTextDataManager());
    EXPECT_EQ(vmg.GetId(), "DISC ID     ");
    Editor<VMGOverviewEditorBase> overview(vmg.GetOverview());
    EXPECT_TRUE(overview.GetInitialHasPTL());
    // initialHasFP is absent from overview, so true is the default.
    EXPECT_TRUE(overview.GetInitialHasFP());
    ASSERT_EQ(overview.GetParentalCountryCount(), 2u);
    EXPECT_EQ(overview.GetParentalCountry(1), "DE");
    // PTL_MAI's class key tag is "CountryTable", and each item is itself an array, so item 0 is
    // wrapped in a handle built by hand from the node, the document's root and its undo accessor.
    const EditorArrayHandle countries = vmg.GetPTL_MAI();
    EXPECT_EQ(countries.GetClassKey()->GetTag(), "CountryTable");
    Array<ParentalManagementTableEditorBase> levels(
        EditorHandle(AsArray(countries.node->GetChild(0)), doc.Root(), doc.Undo()), nullptr);
    EXPECT_EQ(levels.At(0).GetPTL_ID_FLD_VMG(), 3u);
    Editor<TextDataEditorBase> text_unit(
        Array<TextDataEditorBase>(vmg.GetTXTDT_LU(), nullptr).At(0));
    EXPECT_EQ(text_unit.GetCHRS(), 0u);
    // The script stores 25966, which is 0x656e.
    EXPECT_EQ(text_unit.GetTXTDT_LCD(), 0x656eu);
    Editor<TextDataSRPEditorBase> item(
        Array<TextDataSRPEditorBase>(text_unit.GetTXTDT_LU_SRP(), nullptr).At(0));
    EXPECT_EQ(item.GetIDCD(), 48u);
    EXPECT_EQ(item.GetText(), "Feature");
    Editor<VMGIEditorBase> vmgi(vmg.GetVMGI());
    // 4294967296 is 2^32, beyond any 32-bit getter.
    EXPECT_EQ(vmgi.GetPOS_CD(), uint64_t{1} << 32);
    EXPECT_EQ(vmgi.GetPVR_ID(), "Provider");
    EXPECT_EQ(vmgi.GetVolumeCount(), 1u);
    // Each true RMAn flag in VMG_CAT sets bit n − 1: RMA2 gives 0x02, RMA7 0x40 and RMA8 0x80,
    // which sum to 0xC2.
    EXPECT_EQ(RegionExclusionMask(vmgi), 0xC2u);
    Editor<LanguageUnitEditorBase> unit(
        Array<LanguageUnitEditorBase>(vmg.GetVMGM_LU(), nullptr).At(0));
    EXPECT_EQ(unit.GetLCD(), 23130u);
    Editor<SRPEditorBase> pointer(Array<SRPEditorBase>(unit.GetLU_PGCI_SRP(), nullptr).At(0));
    EXPECT_EQ(pointer.GetBpIDReference(), "pgc2");
    EXPECT_EQ(pointer.GetMenuID(), 2u);

    Editor<VolumeInformationEditorBase> volume(root.GetVolInfo());
    EXPECT_EQ(volume.GetDiscEncryptionStatus(), 1u);
    EXPECT_EQ(volume.GetDiscLayerCount(), 2u);
    // volInfo holds no DiscSide key; the expected 1 is what the getter returns without one.
    EXPECT_EQ(volume.GetDiscSide(), 1u);
    EXPECT_EQ(volume.GetDisk_name(), "HOLIDAY");
    // The getter's name differs in case from the stored key dvdROMpath.
    EXPECT_EQ(volume.GetDvdROMPath(), "/media/extras");
    EXPECT_EQ(volume.GetLayer1StartByte(), uint64_t{1} << 32);
    EXPECT_EQ(volume.GetSectorSize(), 2054u);
    // ISO9660 is read as a set, and its child is found by its stored name, spelled as written in
    // the script.
    Editor<PrimaryVolumeDescriptorEditorBase> descriptor(
        Set<PrimaryVolumeDescriptorEditorBase>(volume.GetISO9660(), nullptr)
            .Find("PrimaryVolumeDescripter"));
    EXPECT_EQ(descriptor.GetPublisherIdentifier(), "Example Films");
    Editor<LayerBreakEditorBase> layer_break(volume.GetLayerBreak());
    EXPECT_EQ(layer_break.GetFileName(), "VTS_01_1.VOB");
    EXPECT_EQ(layer_break.GetLBN(), 1200u);

    Editor<VTSEditorBase> vts(Array<VTSEditorBase>(root.GetVTS(), nullptr).At(0));
    EXPECT_TRUE(vts.GetIsATS());
    EXPECT_EQ(Array<SRPEditorBase>(vts.GetVTS_PGCI_SRP(), nullptr).At(0).GetBpIDReference(),
              "pgc1");
    Editor<VTSMEditorBase> menus(vts.GetVTSM());
    // An empty array reads as count 0 without creating items.
    EXPECT_EQ(Array<LanguageUnitEditorBase>(menus.GetVTSM_LU(), nullptr).GetCount(), 0u);
    Editor<TTEditorBase> tt(Array<TTEditorBase>(vts.GetVTSTT(), nullptr).At(0));
    EXPECT_EQ(tt.GetAGL_Ns(), 2u);
    Editor<TT_PB_TYEditorBase> type(tt.GetTT_PB_TY());
    // TT_PB_TY1 and UOP0 are absent from TT_PB_TY and read their defaults.
    EXPECT_EQ(type.GetTT_PB_TY1(), 1u);
    EXPECT_EQ(type.GetTT_PB_TY2(), 0u);
    EXPECT_TRUE(type.GetUOP1());
    EXPECT_FALSE(type.GetUOP0());
    Editor<PTTEditorBase> chapter(Array<PTTEditorBase>(tt.GetVTS_PTT(), nullptr).At(0));
    EXPECT_EQ(chapter.GetPgIDReference(), "bp1");
    EXPECT_EQ(chapter.GetSrpIDReference(), "srp1");

    EXPECT_EQ(doc.Changes(), 0u) << "reading an existing script creates nothing";
    EXPECT_EQ(testing::Text(*doc.Root()), kAuthoringScript);
}

// Values prefixed by $ are written in hex, and strings prefixed by \w read back as UTF-16 strings
// without the marker.
constexpr char kImageScript[] = R"(image = 
{
	additions = 
	[
/*0*/	file_info1 = 
		{
			cgms = 2;
			css_type = 1;
			has_sector_headers = true;
			is_copyright = true;
			name = "VTS_01_1.VOB";
		}
	];
	info = 
	{
		css = 
		{
			video = true;
		};
		first_layer_sector_count = 2097152;
		sector_size = 2054;
		transfer_byte_count = 8589934592ULL;
		vob_table = 
		[
/*0*/		vob1 = 
			{
				End_Address = 900;
				file_name = "VTS_01_1.VOB";
				Start_Address = 300;
				VCPR_MAI = 48;
				VTS_Number = 1;
			}
		];
	};
	options = 
	{
		build_joliet = true;
		build_udf = false;
		master = 
		{
			disc_size = 1;
			layer_count = 2;
			layers = 
			{
				is_opposite_track_path = true;
				layer_break_file_name = "VTS_01_1.VOB";
				layer_break_logical_block = 1200;
			};
			master_id = "M-1";
			playable_regions = $fe;
			protocol_version = 3;
			t5Text = 
			{
				customer_Id = "C7";
				disc_set_number = 1;
			};
		};
		publisher_id = "\wExample Films";
		TempDirectory = 
		{
			Path = "/tmp/";
		};
		volume_id = "\wHOLIDAY";
	};
	sink = 
	{
		device = 
		{
			intest = false;
			vendor = "Lab";
		};
		is_segmented = false;
		path_name = "/out/disc.img";
	};
	source = 
	{
		exclusions = 
		[
/*0*/		exclusion1 = 
			{
				file = 
				{
					Path = "./skip/";
				};
			}
		];
		folders = 
		[
/*0*/		filedescriptor1 = 
			{
				dir_entry = 
				{
					entries = 
					[
/*0*/					entry1 = 
						{
							file_creator = $4c4d4f52;
							file_type = $49464f20;
							has_sector_headers = true;
							name = "VIDEO_TS.IFO";
							sectors = 12;
						}
					];
					is_directory = true;
					name = "VIDEO_TS";
				};
				file_ref = 
				{
					Path = "./DVD/";
					version = 2;
				};
				is_authoring_script = false;
			}
		];
	};
	VersionNumber = 1;
})";

// The same round trip as the authoring script, for the image script's editors; several getters
// below read keys absent from the script and so expect defaults.
TEST(GoldenRoot, AnImageScriptReadsThroughTheBasesAndWritesBackTheSameBytes) {
    Document doc(kImageScript);
    EXPECT_EQ(testing::Text(*doc.Root()), kImageScript);
    Editor<Image::ImageScriptEditorBase> script(doc.RootHandle());
    EXPECT_EQ(script.GetVersionNumber(), 1u);

    Editor<Image::ImageAdditionsEditorBase> row(
        Array<Image::ImageAdditionsEditorBase>(script.GetAdditions(), nullptr).At(0));
    EXPECT_EQ(row.GetCgms(), 2u);
    EXPECT_EQ(row.GetCssType(), 1u);
    EXPECT_TRUE(row.GetHasSectorHeaders());
    EXPECT_TRUE(row.GetIsCopyright());
    EXPECT_EQ(row.GetName(), "VTS_01_1.VOB");

    Editor<Image::ImageInfoEditorBase> info(script.GetInfo());
    EXPECT_EQ(info.GetFirstLayerSectorCount(), 2097152u);
    EXPECT_EQ(info.GetSectorSize(), 2054u);
    // 8589934592 is 8 << 30, which only a 64-bit getter holds.
    EXPECT_EQ(info.GetTransferByteCount(), uint64_t{8} << 30);
    // encrypt is absent here, as is audio under css, so both read false.
    EXPECT_FALSE(info.GetEncrypt());
    Editor<Image::CssInfoEditorBase> css(info.GetCss());
    EXPECT_TRUE(css.GetVideo());
    EXPECT_FALSE(css.GetAudio());
    Editor<Image::VobTableEditorBase> vob(
        Array<Image::VobTableEditorBase>(info.GetVobTable(), nullptr).At(0));
    // 900 − 300 = 600 sectors between the addresses.
    EXPECT_EQ(vob.GetEndAddress() - vob.GetStartAddress(), 600u);
    EXPECT_EQ(vob.GetVCPRMAI(), 48u);
    EXPECT_EQ(vob.GetVTSNumber(), 1u);
    EXPECT_EQ(vob.GetFileName(), "VTS_01_1.VOB");

    // The wide-string getters return the \w-marked strings as u16string, and the absent volume-set
    // id reads as empty.
    Image::ImageOptions options(script.GetOptions());
    EXPECT_TRUE(options.GetBuildJoliet());
    EXPECT_FALSE(options.GetBuildUdf());
    EXPECT_EQ(options.GetPublisherId(), u"Example Films");
    EXPECT_EQ(options.GetVolumeId(), u"HOLIDAY");
    EXPECT_EQ(options.GetVolumeSetId(), u"");
    // Path under TempDirectory is read straight from the node by path.
    EXPECT_EQ(options.GetTempDirectory().node->FindPath("Path")->GetString(), "/tmp/");
    Image::MasterOptions master = options.Master();
    EXPECT_EQ(master.GetDiscSize(), 1u);
    EXPECT_EQ(master.GetLayerCount(), 2u);
    // playable_regions written as $fe reads as 0xFE.
    EXPECT_EQ(master.GetPlayableRegions(), 0xFEu);
    EXPECT_EQ(master.GetProtocolVersion(), 3u);
    EXPECT_EQ(master.GetMasterId(), "M-1");
    // master holds no disc-side key, and the device below holds no transport id; both expect 1
    // from their getters.
    EXPECT_EQ(master.GetDiscSide(), 1u);
    Image::LayerOptions layers = master.Layers();
    EXPECT_TRUE(layers.GetIsOppositeTrackPath());
    EXPECT_EQ(layers.GetLayerBreakFileName(), "VTS_01_1.VOB");
    EXPECT_EQ(layers.GetLayerBreakLogicalBlock(), 1200u);
    Editor<Image::T5TextEditorBase> t5(master.GetT5Text());
    EXPECT_EQ(t5.GetCustomerId(), "C7");
    EXPECT_EQ(t5.GetDiscSetNumber(), 1u);

    Editor<Image::ImageSinkEditorBase> sink(script.GetSink());
    EXPECT_FALSE(sink.GetIsSegmented());
    EXPECT_EQ(sink.GetPathName(), "/out/disc.img");
    Editor<Image::DeviceInfoEditorBase> device(sink.GetDevice());
    EXPECT_FALSE(device.GetIntest());
    EXPECT_EQ(device.GetTransportId(), 1u);
    EXPECT_EQ(device.GetVendor(), "Lab");

    Image::ImageSource source(script.GetSource());
    Editor<Image::ImageExclusionEditorBase> exclusion(
        Array<Image::ImageExclusionEditorBase>(source.GetExclusions(), nullptr).At(0));
    EXPECT_EQ(exclusion.GetFile().node->FindPath("Path")->GetString(), "./skip/");
    // RootEntry reaches dir_entry, and CountDescendants counts the single entry under VIDEO_TS.
    Image::FileDescriptor folder = source.Folders().At(0);
    EXPECT_TRUE(folder.IsUsable());
    Image::DirEntry root = folder.RootEntry();
    EXPECT_EQ(root.GetName(), "VIDEO_TS");
    EXPECT_EQ(root.CountDescendants(nullptr), 1u);
    Image::DirEntry ifo = root.Entries().At(0);
    // Hex values written with $ read back as plain uint32 values.
    EXPECT_EQ(ifo.GetFileType(), 0x49464F20u);
    EXPECT_EQ(ifo.GetFileCreator(), 0x4C4D4F52u);
    EXPECT_TRUE(ifo.GetHasSectorHeaders());
    EXPECT_EQ(ifo.GetSectors(), 12u);

    EXPECT_EQ(doc.Changes(), 0u) << "reading an existing script creates nothing";
    EXPECT_EQ(testing::Text(*doc.Root()), kImageScript);
}

// The typed rows of the additions and of the protected-file table: read by name through the
// array editors, appended as trees named by the item tag, each append undone by the history.
TEST(GoldenRoot, TheImageRowsAreTypedEditorsThatAppendWithUndo) {
    Document doc(kImageScript);
    Editor<Image::ImageScriptEditorBase> script(doc.RootHandle());
    Image::ImageAdditions additions(script.GetAdditions());
    EXPECT_EQ(additions.At(0).GetName(), "VTS_01_1.VOB");
    Image::ImageInfo info(script.GetInfo());
    Image::VobTableArray vobs = info.VobTables();
    EXPECT_EQ(vobs.At(0).GetVTSNumber(), 1u);

    // Both appends and their setters sit in one action, so one UndoLastAction removes them all.
    AVUndo::AVUndoAccessor undo = doc.Undo();
    const uint32_t action = undo.BeginAction(1, false);
    // Append adds a tree named from the item tag and the next number: beside file_info1 the new
    // row is file_info2, and beside vob1 it is vob2.
    Image::FileInfo row = additions.Append();
    row.SetName("VIDEO_TS.VOB");
    row.SetCssType(1);
    Image::VobTable vob = vobs.Append();
    vob.SetFileName("VIDEO_TS.VOB");
    undo.EndAction(action);
    ASSERT_EQ(additions.GetCount(), 2u);
    EXPECT_EQ(additions.At(1).GetNode()->Name(), "file_info2");
    EXPECT_EQ(additions.At(1).GetCssType(), 1u);
    ASSERT_EQ(vobs.GetCount(), 2u);
    EXPECT_EQ(vobs.At(1).GetNode()->Name(), "vob2");
    EXPECT_EQ(vobs.At(1).GetFileName(), "VIDEO_TS.VOB");

    // After the undo, the text must match the original script once the counter child is removed.
    undo.UndoLastAction(doc.Root(), false);
    // The name counters live outside the history.
    doc.Root()->Remove("uniqueCounts");
    EXPECT_EQ(testing::Text(*doc.Root()), kImageScript);
}

}  // namespace
}  // namespace lumora
