// quelmora-ctltest run as a program on the test control, registered into a hive of the test's own.
#include "tests/tools/ctltest/ctltestFixture.h"

namespace {

// Each case runs the program anew, so a value put by one script cannot show up in the next; what
// the cases share is the hive with the registered control and face.png beside it. A put that
// succeeds prints no line of its own, just the "changed" line it brings about, while a get, a
// refusal or a state query such as capture prints its result.
TEST_F(Ctltest, ScriptsPrintOneLinePerResultAndEventsAsTheyHappen) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        // One command to a line, each ended by a newline. An error in one command does not stop
        // those after it.
        std::string script;
        std::string expected;
    };
    // Starts the expected output of the cases in run mode. The two with --design leave it out,
    // because a new instance goes through InitProperties instead and prints no such line.
    const std::string preamble = "changed Face\n"; // ReadProperties assigns the face
    // Some results differ from what the script puts: Count is put as 250 and reads back as 100,
    // and a name is printed as the script spells it, so "get mode" gives "mode = 1". The tooltip's
    // box is a fifteenth of the control's size: 3000 x 600 gives 200 x 40. In the refusals case
    // ten commands fail with one error line each, and the eleventh still runs and finds Caption
    // empty.
    const Case cases[] = {
        {"run mode loads from an empty bag",
         {},
         "get Log\nget UserMode\n",
         preamble + "Log = \"ReadProperties;Resize;Show;\"\nUserMode = \"run\"\n"},
        {"design mode places a new instance",
         {"--design"},
         "get Log\nget UserMode\ntooltip\nget Caption\n",
         "Log = \"InitProperties;Resize;Show;\"\nUserMode = \"design\"\ntooltip = none\n"
         "Caption = \"new\"\n"},
        {"values in and out",
         {},
         "put Ratio 22.5\nget Ratio\nput Flag True\nget Flag\nput Caption \"a \\\"b\\\" c\"\n"
         "get Caption\nput Count 250\nget Count\nput Tint 12632256\nget Tint\ncall Add 2 -3\n"
         "put Mode 1\nget mode\n",
         preamble + "changed Ratio\nRatio = 22.5\nchanged Flag\nFlag = True\nchanged Caption\n"
                    "Caption = \"a \\\"b\\\" c\"\nchanged Count\nCount = 100\nchanged Tint\n"
                    "Tint = 12632256\nAdd = -1\nchanged Mode\nmode = 1\n"},
        {"pictures and the face",
         {},
         "face\nputref Face empty\nget Face\nface\nputref Face " + folder_.file("face.png") +
             "\nget Face\nface\nputref Stock " + folder_.file("face.png") +
             "\nface\nputref Face none\nget Face\nface\n",
         preamble + "face = none\nchanged Face\nFace = empty\nface = Face\nchanged Face\n"
                    "Face = picture 3x2\nface = Face\nchanged Stock\nface = Face\nchanged Face\n"
                    "Face = none\nface = none\n"},
        {"refusals print their code and the run goes on",
         {},
         "put Locked 1\nget Nothing\nput Log \"x\"\nputref Caption none\ncall Add 1\n"
         "frobnicate\nmouse picNone down 1 0 0\nmouse - move 1 10 10\nputref Face nofile.png\n"
         "put Caption \"unclosed\nget Caption\n",
         preamble + "error E_INVALIDARG\nerror DISP_E_UNKNOWNNAME\nerror DISP_E_MEMBERNOTFOUND\n"
                    "error DISP_E_MEMBERNOTFOUND\nerror DISP_E_BADPARAMCOUNT\nerror E_INVALIDARG\n"
                    "error E_INVALIDARG\nerror E_INVALIDARG\nerror E_INVALIDARG\n"
                    "error E_INVALIDARG\nCaption = \"\"\n"},
        {"events in the order they happen",
         {"--design"},
         "call Fire\n",
         "event Changed\nevent Counted 1 \"new\"\n"},
        {"sizes, geometry in creation order, show and hide",
         {},
         "size 3000 600\ngeometry\nhide\ngeometry\nshow\nget Log\n",
         preamble + "- 0 0 3000 600 visible\npicPad 0 0 1500 600 visible\n"
                    "picKnob 15 15 150 150 visible\npicFace 0 0 0 0 hidden\n"
                    "picStock 0 0 0 0 hidden\n- 0 0 3000 600 hidden\n"
                    "picPad 0 0 1500 600 visible\npicKnob 15 15 150 150 visible\n"
                    "picFace 0 0 0 0 hidden\npicStock 0 0 0 0 hidden\n"
                    "Log = \"ReadProperties;Resize;Show;Resize;Hide;Show;\"\n"},
        {"the pointer on the surface and on a part",
         {},
         "size 3000 600\nmouse picPad down 1 600 300\nmouse picPad move 1 900 300\n"
         "mouse picPad up 1 900 300\nmouse - click 2 2400 300\nmouse - click 1 2400 300\n"
         "put Enabled False\nmouse - click 1 2400 300\n",
         preamble + "event PadMove 0 0 600 300\nevent PadDown 1 0 600 300\n"
                    "event PadMove 1 0 900 300\nevent PadUp 1 0 900 300\nevent PadClick\n"
                    "event MouseMove 0 0 2400 300\nevent MouseDown 2 0 2400 300\n"
                    "event MouseUp 2 0 2400 300\n" // the pointer is there already
                    "event MouseDown 1 0 2400 300\nevent MouseUp 1 0 2400 300\nevent Click\n"
                    "changed Enabled\n"},
        {"capture",
         {},
         "capture\ncall Capture True\ncapture\ncall Capture False\ncapture\n",
         preamble + "capture = False\ncapture = True\ncapture = False\n"},
        {"the tooltip follows the size",
         {},
         "tooltip\nsize 3000 600\ntooltip\n",
         preamble + "tooltip = \"\" 0 0 100 25\ntooltip = \"\" 0 0 200 40\n"},
        {"without an extender tip the control keeps its own",
         {"--no-extender-tip"},
         "get ExtenderTip\nput Tip \"own\"\nget Tip\ntooltip\n",
         preamble + "error DISP_E_UNKNOWNNAME\nchanged Tip\nTip = \"own\"\n"
                    "tooltip = \"\" 0 0 100 25\n"},
        {"with one the text lives in the extender",
         {},
         "put Tip \"Начать\"\nget Tip\nget ExtenderTip\n",
         preamble + "changed Tip\nTip = \"Начать\"\nExtenderTip = \"Начать\"\n"},
    };
    for (const auto& c : cases) {
        auto run = ctltest(c.options, c.script);
        // Status 0 is expected of the refusals case too: a refused command is a line of output,
        // not a failure of the run.
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        // The output is compared whole, so an extra, missing or reordered event fails the case as
        // surely as a wrong value does.
        EXPECT_EQ(run.out, c.expected) << c.what;
    }
}

// The bag's keys are in lower case and the saved ones in the control's own spelling, so this also
// shows that names are matched without regard to case on the way in.
TEST_F(Ctltest, ABagIsReadAndSavedBack) {
    const std::string bag =
        bagFile(R"({"caption": "stored", "ratio": 0.25, "face": {"file": "face.png"},
        "square": true, "_extentx": 1200, "_extenty": 300, "_tooltiptext": "подсказка"})");
    // The save comes last, after the control has taken its final size, so the file holds the
    // adjusted height and not the one that was read.
    auto run =
        ctltest({"--bag", bag}, "get Caption\nget Ratio\nget Face\ngeometry\ntooltip\nsave " +
                                    folder_.file("saved.json") + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The bag asks for 1200 x 300, but "square" makes the height follow the width, hence 1200 x
    // 1200 and a tooltip box of 1200 / 15 = 80 each way. The 3 x 2 picture gives picFace 3 * 15 =
    // 45 by 2 * 15 = 30.
    EXPECT_EQ(run.out, "changed Face\nCaption = \"stored\"\nRatio = 0.25\nFace = picture 3x2\n"
                       "- 0 0 1200 1200 visible\npicPad 0 0 600 1200 visible\n"
                       "picKnob 15 15 150 150 visible\npicFace 0 0 45 30 hidden\n"
                       "picStock 0 0 0 0 hidden\ntooltip = \"подсказка\" 0 0 80 80\n");
    // The picture goes back by the reference it was read by; the square control is 1200 high now.
    EXPECT_EQ(readFile("saved.json"),
              "{\n    \"Caption\": \"stored\",\n    \"Ratio\": 0.25,\n"
              "    \"Face\": {\"file\":\"face.png\"},\n    \"Square\": true,\n"
              "    \"_extentx\": 1200,\n    \"_extenty\": 1200,\n"
              "    \"_tooltiptext\": \"подсказка\"\n}\n");
}

// One run saves the same bag twice, to a file and to "-", so the two texts must agree byte for
// byte.
TEST_F(Ctltest, SavingToTheStandardOutputPrintsTheBagAmongTheLines) {
    const std::string bag = bagFile(R"({"caption": "stored", "face": {"file": "face.png"}})");
    auto run =
        ctltest({"--bag", bag}, "save " + folder_.file("saved.json") + "\nsave -\nget Caption\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The printed bag must stand between the lines of the other commands: after the change made
    // while loading and before the answer to the get that follows the save.
    EXPECT_EQ(run.out, "changed Face\n" + readFile("saved.json") + "Caption = \"stored\"\n");
    // The expectation above is built from the saved file itself, so an empty file would satisfy
    // it. This checks that the bag really holds the picture's reference.
    EXPECT_NE(run.out.find("\"Face\": {\"file\":\"face.png\"}"), std::string::npos) << run.out;
}

// A picture file of 35 bytes whose GIF header claims a screen of 5000 x 5000 pixels (decoded, it
// would take 100 MB and more), given in a bag and to putref: refused as a picture that cannot be
// read, before it is decoded.
TEST_F(Ctltest, APictureFileClaimingAHugeSizeIsRefused) {
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9',  'a',  0x88, 0x13, 0x88, 0x13, 0x80, 0,
                                 0,   0,   0,   0,   0xFF, 0xFF, 0xFF, ',',  0,    0,    0,    0,
                                 1,   0,   1,   0,   0,    2,    2,    0x44, 1,    0,    ';'};
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the program starts. Binary mode keeps the bytes as they are.
    std::ofstream(folder_.file("huge.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gif), sizeof gif);
    // Both ways of giving the picture must state the same limit, so the two halves of the test
    // look for this one text.
    const std::string claim = "the picture claims 5000 x 5000 pixels, more than 4096 x 4096";

    // A bag that cannot be loaded ends the run with status 2 before any command, and the message
    // names the property and the file as the bag writes them.
    auto run = ctltest({"--bag", bagFile(R"({"face": {"file": "huge.gif"}})")}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("\"face\": picture \"huge.gif\": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(claim), std::string::npos) << run.err;

    // From putref the same file is a refused command: the run goes on to status 0, Face is still
    // none, and the reason goes to standard error with the full path from the script.
    run = ctltest({}, "putref Face " + folder_.file("huge.gif") + "\nget Face\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("error E_INVALIDARG\nFace = none\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("cannot load " + folder_.file("huge.gif") + ": "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(claim), std::string::npos) << run.err;
}

TEST_F(Ctltest, TheTypeLibraryIsListed) {
    // The listing is searched for single lines, so others may stand between them. The newline
    // inside each pattern pins the end of its line.
    auto run = ctltest({}, "typelib\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("library QuelmoraTest 1.0 lcid 0x0409 "
                           "{1F4A1BAD-349D-48BE-A2BD-1D3161F23226} \"QuelmoraTest\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("class TestControl {5D77A924-EB31-4DCB-81ED-79E2F0C569B5} control "
                           "progid QuelmoraTest.TestControl default _TestControl source "
                           "__TestControl\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("  3 propput Count 0x68030001 void (byref long vData)\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("  method Counted 0x00000002 void (long Count, BSTR Caption)\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("toolbox bitmap 16x15 24-bit\n"), std::string::npos);
}

TEST_F(Ctltest, AControlThatCannotBeMadeEndsTheRunWithTheCommandToRegister) {
    auto run = ctltest({}, "get Caption\n", "Nobody.Control");
    // Status 2 stands for a control that cannot be made or loaded, status 1, further down, for a
    // command line that is not understood.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("quelmora-regsvr"), std::string::npos) << run.err;

    // The control is registered here, but a list is no value for its caption; the message has to
    // name the bag's file.
    run = ctltest({"--bag", bagFile("{\"caption\": [1]}")}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bag.json"), std::string::npos) << run.err;

    run = ctltest({"--frob"}, "");
    EXPECT_EQ(run.status, 1);
    // The fixture points XDG_DATA_HOME at this folder. That it does not exist after the three runs
    // shows that, given --hive, none of them made anything in the user's data folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("user-data")));
}

} // namespace
