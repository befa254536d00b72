// The analyser window: the filters page, the by-identifier view, saving, copying and clearing frames, its settings,
// and the message browser with the example file.
#include "can/FRM_CanBusSelect.h"
#include "can/can_database.h"
#include "can/can_filters.h"
#include "can/can_fixture.h"
#include "core/environment.h"
#include "core/settings_file.h"
#include "core/translation.h"
#include "platform/files.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Drives the analyser window through its own controls and checks what the user sees, what is sent
// to the adapter and what lands on disk. Most tests run inside InAnalyser: they click, send frames
// with adapter.Send, let RunTicks carry them into the view and then read rows, panels, recorded
// commands and dialog messages. Frames count only while monitoring, so such tests first wait for
// UntilMonitoring. The dialogs are scripted: filesToChoose must be set before the click that asks
// for a file. Settings are read from the ini file after InAnalyser has returned, and the last
// tests cover the message browser.
StringList Memo(TFCANalyser& window) {
    return UTL_SplitToList(window.MHWFilterUpdated->toPlainText().toStdString(), '\n');
}

StringList Listed(TFCANalyser& window) {
    StringList items;
    for (int i = 0; i < window.LBFilterList->count(); ++i)
        items.push_back(window.LBFilterList->item(i)->text().toStdString());
    return items;
}

// Frame `i` of a numbered run: its two data bytes count.
std::string CountedFrame(int i) {
    // Four hexadecimal digits give two bytes: frame 258 is 0102 and becomes "7E8 2 01 02". The
    // largest run here, 4800 frames, ends at 12BF, so no two frames of a run are alike and a lost,
    // doubled or misplaced row shows.
    const std::string counter = HEX_FromU32(static_cast<std::uint32_t>(i), 4);
    return "7E8 2 " + counter.substr(0, 2) + " " + counter.substr(2);
}

// Frames 0 to `frames` - 1, in bursts taken off the port as they come.
void SendCountedFrames(SerialAdapter& adapter, int frames) {
    // A frame is 12 characters with its carriage return, so a full burst is 2880. The poll after
    // each burst empties the port before the next one is sent; 4800 frames take 20 bursts, and the
    // std::min cuts the last one short when the count is no multiple of 240.
    for (int first = 0; first < frames; first += 240) {
        std::string burst;
        for (int i = first; i < std::min(first + 240, frames); ++i)
            burst += CountedFrame(i) + "\r";
        adapter.Send(burst);
        OBD_LinkPoll();
    }
}

// setText replaces the field without key events, so unlike typing it leaves lower case as it is
// and the button's own check has to judge it.
void Add(TFCANalyser& window, const std::string& id) {
    window.EID->setText(ToQt(id));
    window.BAddFilterList->click();
}

TEST(CanKeys, TheIdentifierFieldsTakeOnlyDigitsOfAnIdentifier) {
    // A result of 0 means that the key is dropped. Backspace (8) passes unchanged, while Enter
    // (13) is dropped. The signs from & to à are those an AZERTY keyboard gives on its digit row
    // without Shift, and the letter O counts as zero. The character U+0130 has the low byte 0x30,
    // the code of '0', so it would slip through if the key were cut to eight bits before the test.
    const std::pair<char16_t, char16_t> cases[] = {
        {u'0', u'0'}, {u'9', u'9'}, {u'A', u'A'}, {u'F', u'F'},   {8, 8},         {u'a', u'A'},  {u'f', u'F'},
        {u'O', u'0'}, {u'o', u'0'}, {u'&', u'1'}, {u'é', u'2'},   {u'"', u'3'},   {u'\'', u'4'}, {u'(', u'5'},
        {u'-', u'6'}, {u'è', u'7'}, {u'_', u'8'}, {u'ç', u'9'},   {u'à', u'0'},   {u'G', 0},     {u'g', 0},
        {u' ', 0},    {13, 0},      {u'x', 0},    {u'\u0130', 0}, {u'\u20AC', 0},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(int(CAN_FilterIdKey(typed)), int(kept)) << int(typed);
}

TEST(CanIds, OneToEightUpperCaseHexadecimalDigits) {
    // The value matters for refused texts too. "7e8" is invalid yet still yields 0x7E8, and in
    // "7G8" the bad digit counts as 0 in its place, giving 0x708. An empty text and one of nine
    // digits leave the caller's value as it was.
    const struct {
        const char* text;
        bool valid;
        std::uint32_t value;
    } cases[] = {{"7E8", true, 0x7E8},  {"07E8", true, 0x7E8}, {"1FFFFFFF", true, 0x1FFFFFFF}, {"7e8", false, 0x7E8},
                 {"7G8", false, 0x708}, {"", false, 12345},    {"123456789", false, 12345}};
    for (const auto& c : cases) {
        // Set anew for each case, so that a value left untouched can be told from one that was
        // written.
        std::uint32_t value = 12345;
        EXPECT_EQ(CAN_ParseHexId(c.text, value), c.valid) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(CanOnAdapter, TheSoftwareFilterPassesOrBlocksItsIdentifiers) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.PCCanAnalyser->setCurrentWidget(window.TSCAN_Filter);
        EXPECT_FALSE(window.EID->isEnabled());
        window.CBSWFilterOn->click();
        EXPECT_TRUE(window.EID->isEnabled());
        EXPECT_EQ(Panel(window, 2), "Filters: Active");

        // While typing, the key filter makes it upper case; pasted lower case is refused.
        QTest::keyClicks(window.EID, "7e8");
        EXPECT_EQ(window.EID->text(), "7E8");
        window.BAddFilterList->click();
        // Emptied before the three additions: the duplicate must leave no message, so exactly two
        // texts are expected from three refusals.
        dialogs.messages.clear();
        Add(window, "07E8"); // the same identifier: refused without a word
        Add(window, "7e0");
        Add(window, "800"); // above 11 bits
        EXPECT_THAT(dialogs.Texts(), ElementsAre("The input value must be hexadecimal.",
                                                 "The input value must be between 0 and 0x7FF."));
        EXPECT_THAT(Listed(window), ElementsAre("7E8"));

        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        adapter.Send("7E8 1 01\r7E0 1 02\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 1); // the pass list holds only 7E8
        // The frame counter stays at 1 as well, so a frame the filter rejects is neither shown nor
        // counted.
        EXPECT_EQ(CAN_FrameCount(), 1u);

        // The same list now works the other way round: 7E8 is blocked and 7E0 passes. The row
        // already shown stays, hence two rows, the second being 7E0.
        window.RBExclusive->click();
        adapter.Send("7E8 1 03\r7E0 1 04\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 2);
        EXPECT_EQ(Row(window, 1)[1], "7E0");

        // Removed, the identifier passes the block list from the next frame on.
        window.LBFilterList->setCurrentRow(0);
        window.BRemoveFilterList->click();
        adapter.Send("7E8 1 05\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 3);

        // An empty pass list drops everything; off, everything passes and the list stays for later.
        window.RBInclusive->click();
        adapter.Send("7E8 1 06\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 3);
        // 123 goes into the pass list before the filter is switched off. A 7E8 that passes
        // afterwards therefore shows that the list is ignored, and the list still holding 123
        // shows that it was not emptied.
        Add(window, "123");
        window.CBSWFilterOn->click();
        adapter.Send("7E8 1 07\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 4);
        EXPECT_THAT(Listed(window), ElementsAre("123"));
    });
}

TEST_F(CanOnAdapter, TheSoftwareListHoldsNineteenIdentifiers) {
    InAnalyser([&](TFCANalyser& window) {
        window.CBSWFilterOn->click();
        // The identifiers run from 0x100 to 0x112, the last being 0x100 + 18. The checks below use
        // 0x112 to show that the nineteenth entry takes part in filtering, and 0x200 to show that
        // the refused twentieth does not.
        for (int i = 0; i < 19; ++i)
            Add(window, HEX_FromU32(static_cast<std::uint32_t>(0x100 + i), 3));
        dialogs.messages.clear();
        Add(window, "200");
        EXPECT_THAT(dialogs.Texts(), ElementsAre("You have reached the maximum number of elements for this list"));
        EXPECT_EQ(window.LBFilterList->count(), 19);
        EXPECT_TRUE(CAN_SwFilterPass(0x112));
        EXPECT_FALSE(CAN_SwFilterPass(0x200));
    });
}

TEST_F(CanOnAdapter, TheHardwareFilterIsSentResetAndTested) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        // Takes away what was sent while the window opened, so that later comparisons hold only
        // the commands of the step under test.
        TakeCommands();
        window.CBHWFilterOn->click(); // both fields empty: nothing is sent yet
        EXPECT_TRUE(window.EHWFilterReg->isEnabled());
        RunTicks(3);
        EXPECT_THAT(TakeCommands(), IsEmpty());

        window.EHWFilterReg->setText("7E8");
        window.EHWMaskReg->setText("7FF");
        window.BHWFilterUpdate->click();
        ASSERT_TRUE(UntilIdle());
        // Two commands go out for one click, the filter first and then the mask, and the exact
        // list shows that nothing else is sent.
        EXPECT_THAT(TakeCommands(), ElementsAre("ATCF7E8", "ATCM7FF"));
        EXPECT_THAT(Memo(window), ElementsAre("Current config.", "Filter : 0x7E8", "Mask : 0x7FF"));

        // A bad filter and a good mask: a message, nothing sent, the mask kept for the next start.
        window.EHWFilterReg->setText("7e8");
        window.EHWMaskReg->setText("7F0");
        dialogs.messages.clear();
        window.BHWFilterUpdate->click();
        ASSERT_TRUE(UntilIdle());
        EXPECT_THAT(dialogs.Texts(), ElementsAre("The input value must be hexadecimal."));
        EXPECT_THAT(TakeCommands(), IsEmpty());
        // The two fields are stored separately: the mask is now 7F0, while the refused text leaves
        // the filter at 7E8. The tests and the start below work with this pair.
        EXPECT_EQ(CAN_HwMask(), 0x7F0u);

        // An identifier passes when it equals the filter in the bits set in the mask. With mask
        // 7F0 the filter 7E8 gives 7E0, and so does 7E9, which passes; 7D8 gives 7D0 and is
        // blocked. Under the earlier mask 7FF, 7E9 would have been blocked too, so its verdict
        // shows that the new mask is in use.
        const std::pair<const char*, const char*> tests[] = {
            {"7E9", "This CAN identifier will not be blocked by the filter"},
            {"7D8", "This CAN identifier will be blocked by the filter"}};
        for (const auto& [id, verdict] : tests) {
            dialogs.messages.clear();
            window.EIDTest->setText(id);
            window.BHWFilterTest->click();
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, verdict);
        }
        // The messages are emptied in each round, so this is the one for 7D8, the blocked
        // identifier.
        EXPECT_EQ(dialogs.messages[0].style, DlgStyle::RedLight);

        // The start sends what is stored.
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        // The order counts: formatting, length display, filter and mask are set before ATMA,
        // because the adapter then does nothing but monitor until it is interrupted.
        EXPECT_THAT(TakeCommands(), ElementsAre("ATCAF0", "ATD1", "ATCF7E8", "ATCM7F0", "ATMA"));
        dialogs.messages.clear();
        window.BHWFilterUpdate->click();
        // While monitoring runs the update is refused with a message, since a command sent then
        // would break off the monitoring.
        EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not ready"));
        window.BCANStop->click();
        ASSERT_TRUE(UntilIdle());
        // Drops what the stop sent, so that the list below holds only the reset.
        TakeCommands();

        window.CBHWFilterOn->click();
        ASSERT_TRUE(UntilIdle());
        // Switching off sends zeros. With a mask of 0 no bit is compared, so every identifier
        // passes again.
        EXPECT_THAT(TakeCommands(), ElementsAre("ATCF000", "ATCM000"));
        EXPECT_THAT(Memo(window), ElementsAre("Current config.", "Filter : 0x000", "Mask : 0x000"));
        EXPECT_EQ(Panel(window, 2), "Filters: Not active");
    });
}

TEST_F(CanOn29Bit, TwentyNineBitIdentifiersTakeEightDigits) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        window.CBSWFilterOn->click();
        // 800 is above the 11-bit limit but fits here. 20000000 is one above 1FFFFFFF, the largest
        // value of 29 bits, and has eight digits like it, so it is the range that refuses it and
        // not the length.
        Add(window, "800");
        Add(window, "20000000");
        EXPECT_THAT(Listed(window), ElementsAre("800"));
        EXPECT_THAT(dialogs.Texts(), Contains("The input value must be between 0 and 0x1FFFFFFF."));
        window.CBHWFilterOn->click();
        window.EHWFilterReg->setText("18DAF110");
        window.EHWMaskReg->setText("1FFFFFFF");
        window.BHWFilterUpdate->click();
        ASSERT_TRUE(UntilIdle());
        EXPECT_THAT(TakeCommands(), ElementsAre("ATCF18DAF110", "ATCM1FFFFFFF"));
        EXPECT_THAT(Memo(window), ElementsAre("Current config.", "Filter : 0x18DAF110", "Mask : 0x1FFFFFFF"));
    });
}

TEST_F(CanOnAdapter, ByIdentifierOneRowPerIdentifierHighlightsWhatChanged) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        AppFixture::Choose(window.CBCanDisplayType, 1);
        EXPECT_EQ(window.frames->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "  Dt (ms)");
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        // Gives the first frame a known distance from the start of monitoring: its time column
        // begins with 5, for the 500 ms and the little that the ticks add.
        clock.AdvanceMs(500);
        adapter.Send("000 8 01 02 03 04 05 06 07 08\r7E8 2 AA BB\r");
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), 2);
        EXPECT_THAT(Row(window, 0),
                    ElementsAre(StartsWith("5"), "000", "8", "01", "02", "03", "04", "05", "06", "07", "08"));
        // Reads the highlight from the model's background role. Column 2 is the length and column
        // 3 the first data byte, so byte n, counted from 0, is in column 3 + n.
        const auto changed = [&](int row, int column) {
            return window.frames->index(row, column).data(Qt::BackgroundRole).value<QColor>() == QColor(Qt::yellow);
        };
        // A first frame has nothing to differ from, so it is shown without a highlight.
        EXPECT_FALSE(changed(0, 3));

        clock.AdvanceMs(100);
        // The same identifier with a shorter frame: the length drops from 8 to 2, the first byte
        // stays 01 and the second goes from 02 to FF. The row is reused, and the six cells beyond
        // the new length must be emptied so that no old bytes stay in view.
        adapter.Send("000 2 01 FF\r");
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), 2);
        // 100 ms, and the 110 ms that the first frames took to be shown.
        EXPECT_THAT(Row(window, 0), ElementsAre("210", "000", "2", "01", "FF", "", "", "", "", "", ""));
        EXPECT_TRUE(changed(0, 2));  // the DLC
        EXPECT_FALSE(changed(0, 3)); // the same byte
        EXPECT_TRUE(changed(0, 4));
        EXPECT_TRUE(window.frames->index(0, 4).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(changed(0, 5)); // beyond the DLC: empty, not highlighted
        // Painted once, the highlight goes.
        window.LVCANFrame->grab();
        EXPECT_FALSE(changed(0, 4));
        EXPECT_EQ(Row(window, 1)[1], "7E8");

        // Switching the view empties it, also while monitoring.
        AppFixture::Choose(window.CBCanDisplayType, 0);
        EXPECT_EQ(Rows(window), 0);
        adapter.Send("7E8 2 AA BB\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 1);
    });
}

// The save writes its file in pieces: a long list comes out whole, every row once and in order.
TEST_F(CanOnAdapter, ALongListIsSavedWholeAndInOrder) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        // With pieces of 2000 rows this makes three, of 2000, 2000 and 800, so the file has two
        // joins and a short last piece.
        constexpr int Frames = 4800;
        SendCountedFrames(adapter, Frames);
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), Frames);
        dialogs.filesToChoose = {PathOf("long.txt")};
        window.SaveNoTimeClick();
        const StringList lines = ReadLines(PathOf("long.txt"));
        ASSERT_EQ(lines.size(), std::size_t{Frames});
        for (int i = 0; i < Frames; ++i)
            ASSERT_EQ(lines[static_cast<std::size_t>(i)], CountedFrame(i) + "       ") << i;
    });
}

// The save runs the event loop between its pieces of 2000 rows and puts its file in place only when it is whole: a
// failure at any step, or a list cleared meanwhile, leaves the old file's bytes and no temporary file; a failure is
// told in one message that names the file. A save over a file that works replaces it whole.
TEST_F(CanOnAdapter, ASaveReplacesTheOldFileWholeOrNotAtAll) {
    // Looks like a saved row but is a single line, so the old bytes cannot be mistaken for any
    // part of a new save.
    const std::string old = "7E8 2 00 00       \r\n";
    const std::string blocker = PathOf("plain.txt");
    WriteFile(blocker, "a file, not a folder");
    // Each fault counts only the Write steps, as the && stops at the other ones. In the second
    // case the first piece is written and the next refused, so a partly written file exists when
    // the save gives up. The cases with a fault rely on the defaults: nothing saved and one
    // message.
    const struct {
        const char* what;
        std::string name;                                 // as chosen; the folder is the home folder
        std::function<bool(FileStep, int& writes)> fault; // true: the step fails
        bool clear = false;                               // the user clears the list after the first piece
        bool saved = false;                               // the file then holds the 4800 rows
        bool message = true;
    } cases[] = {
        {"a save that works", "works.txt", {}, false, true, false},
        {"a write refused after the first piece", "second.txt",
         [](FileStep step, int& writes) { return step == FileStep::Write && ++writes == 2; }},
        {"the first write refused", "first.txt",
         [](FileStep step, int& writes) { return step == FileStep::Write && ++writes == 1; }},
        {"the file not put in place", "commit.txt", [](FileStep step, int&) { return step == FileStep::Commit; }},
        {"the temporary file not created", "open.txt", [](FileStep step, int&) { return step == FileStep::Open; }},
        {"a list cleared after the first piece", "cleared.txt", {}, true, false, false},
    };
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Only the first round and one that follows a cleared list need filling; the others
            // save the rows already there. Clearing first keeps the numbering of the rows starting
            // at 0.
            if (Rows(window) != 4800) {
                window.SBClear->click();
                SendCountedFrames(adapter, 4800);
                RunTicks(RepaintTicks);
            }
            ASSERT_EQ(Rows(window), 4800);
            const std::string path = PathOf(c.name);
            WriteFile(path, old);
            dialogs.messages.clear();
            dialogs.filesToChoose = {path};
            // Declared within the round, so each case counts its writes from zero. The fault below
            // holds references to this counter and to the case, and must not outlive the round.
            int writes = 0;
            if (c.fault)
                PLT_SetFileFault([&](FileStep step, const std::string&) { return c.fault(step, writes); });
            // Queued before the save, the click waits until the event loop runs. The save lets it
            // run after its first piece, so the list is emptied with 2000 rows written and 2800 to
            // come.
            if (c.clear)
                QTimer::singleShot(0, &window, [&window] { window.SBClear->click(); });
            window.SaveNoTimeClick();
            // Removed straight after the save, before the round ends and the references in the
            // fault dangle.
            PLT_SetFileFault({});

            if (c.saved) {
                const StringList lines = ReadLines(path);
                ASSERT_EQ(lines.size(), 4800u);
                for (int i = 0; i < 4800; ++i)
                    ASSERT_EQ(lines[static_cast<std::size_t>(i)], CountedFrame(i) + "       ") << i;
            } else {
                EXPECT_EQ(ReadFile(path), old);
            }
            // The pattern finds the target and any file whose name starts with it, hidden ones
            // included, so a temporary file left beside it would make a second entry.
            EXPECT_THAT(QDir(home.path()).entryList({QString::fromStdString(c.name) + "*"}, QDir::Files | QDir::Hidden),
                        ElementsAre(QString::fromStdString(c.name)));
            if (c.message)
                EXPECT_THAT(dialogs.Texts(), ElementsAre("This file could not be saved:\n" + path +
                                                         "\nCheck that the file and its folder may be written to and "
                                                         "that the disk is not full."));
            else
                EXPECT_THAT(dialogs.Texts(), IsEmpty());
        }

        // A folder that cannot hold the file: the message, and nothing is made.
        for (const std::string& path : {PathOf("missing/frames.txt"), blocker + "/frames.txt"}) {
            dialogs.messages.clear();
            dialogs.filesToChoose = {path};
            window.SaveNoTimeClick();
            EXPECT_THAT(dialogs.Texts(),
                        ElementsAre(testing::StartsWith("This file could not be saved:\n" + path + "\n")));
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
        }
        EXPECT_EQ(ReadFile(blocker), "a file, not a folder");

        // The list cleared during the save goes on with what comes next.
        window.SBClear->click();
        EXPECT_EQ(Rows(window), 0);
        EXPECT_EQ(CAN_State(), 9);
        adapter.Send("7E8 2 41 0E\r");
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), 1);
        // Column 4 is the second data byte, so this is the frame just sent and not a row left over
        // from the cleared run.
        EXPECT_EQ(Row(window, 0)[4], "0E");
    });
}

TEST_F(CanOnAdapter, FramesAreSavedCopiedAndCleared) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        // The time column counts in seconds: the 1234 ms and the short delay until the frame is
        // taken in give a time that starts with 1.24.
        clock.AdvanceMs(1234);
        adapter.Send("7E8 2 41 0D\r123 0\r");
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), 2);

        // The two saves use the names in this order. "frames" has no extension and is saved as
        // frames.txt; "timed.TXT" already has one in capitals and is left as it is.
        dialogs.filesToChoose = {PathOf("frames"), PathOf("timed.TXT")};
        window.SaveNoTimeClick();
        window.SaveWithTimeClick();
        // Each of the ten columns is followed by a space, empty ones too. Two data bytes leave six
        // empty columns, so seven spaces end the row; a length of 0 leaves eight, so nine do.
        // Lines end in CR LF.
        EXPECT_EQ(ReadFile(PathOf("frames.txt")), "7E8 2 41 0D       \r\n123 0         \r\n");
        EXPECT_THAT(ReadFile(PathOf("timed.TXT")), StartsWith("1.24"));
        EXPECT_THAT(ReadLines(PathOf("timed.TXT")),
                    ElementsAre(testing::EndsWith(" 7E8 2 41 0D       "), testing::EndsWith(" 123 0         ")));
        ASSERT_EQ(dialogs.fileRequests.size(), 2u);
        EXPECT_EQ(dialogs.fileRequests[0].folder, SYS_GetDataFolder());
        // An empty list makes the file dialog act as cancelled.
        dialogs.filesToChoose.clear();
        window.SaveWithTimeClick(); // cancelled: nothing

        // A known text on the clipboard shows that copying without a selected row leaves it alone
        // instead of emptying it.
        QApplication::clipboard()->setText("before");
        window.Copy1Click();
        EXPECT_EQ(QApplication::clipboard()->text(), "before");
        window.LVCANFrame->setCurrentIndex(window.frames->index(0, 0));
        window.Copy1Click();
        EXPECT_THAT(QApplication::clipboard()->text().toStdString(), testing::EndsWith(" 7E8 2 41 0D       "));

        window.SBClear->click();
        EXPECT_EQ(Rows(window), 0);
        adapter.Send("7E8 2 41 0E\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 1);
    });
}

TEST_F(CanFixture, TheWindowKeepsItsPlaceAndItsViewInTheSettings) {
    InAnalyser([&](TFCANalyser& window) {
        // The values of a first start without stored settings. They differ from the ones set
        // below, so what is read back later can only come from saving.
        EXPECT_EQ(window.size(), QSize(600, 450));
        EXPECT_EQ(window.displayType, 0);
        EXPECT_EQ(window.lastPath, UTL_PathJoin(SYS_GetDataFolder(), "can"));
        EXPECT_EQ(window.windowTitle().toStdString(), TR_GetStored(8) + " - CAN bus analyser");
        window.move(40, 30);
        window.resize(700, 500);
        AppFixture::Choose(window.CBCanDisplayType, 1);
    });
    // Read after the window is gone, as closing it writes the settings. The fallbacks differ from
    // the expected values, for instance true for FM where false is expected, so a missing key
    // fails the check. PV holds the x position, 40, and PH the y position, 30.
    const IniFile ini = PrefsIniFile();
    EXPECT_EQ(ini.ReadInteger("CAN", "FW", 0), 700);
    EXPECT_EQ(ini.ReadInteger("CAN", "FH", 0), 500);
    EXPECT_EQ(ini.ReadInteger("CAN", "PV", 0), 40);
    EXPECT_EQ(ini.ReadInteger("CAN", "PH", 0), 30);
    EXPECT_EQ(ini.ReadInteger("CAN", "DISPLAY", 0), 1);
    EXPECT_FALSE(ini.ReadBool("CAN", "FM", true));

    InAnalyser([&](TFCANalyser& window) { window.setWindowState(Qt::WindowMaximized); });
    const IniFile after = PrefsIniFile();
    EXPECT_TRUE(after.ReadBool("CAN", "FM", false));
    // The width is still 700: a maximized window records that it is maximized but keeps its
    // earlier size for when it is restored.
    EXPECT_EQ(after.ReadInteger("CAN", "FW", 0), 700);

    // Without a restart the window could take its state from memory; after it, the state must come
    // from the file.
    Restart();
    InAnalyser([&](TFCANalyser& window) {
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window.CBCanDisplayType->currentIndex(), 1);
    });
}

// The example is put where the open dialog starts at the first start only: a user who removed it keeps it removed.
TEST_F(CanFixture, TheFirstStartPutsTheExampleWhereOpenStarts) {
    const std::string example = UTL_PathJoin(CANDB_ExampleFolder(), "Example.dbc");
    EXPECT_EQ(CANDB_ExampleFolder(), UTL_PathJoin(SYS_GetDataFolder(), "can"));
    ASSERT_TRUE(SYS_FileExists(example));
    // Plays the user who removes the file. The second CANDB_Init stands for a later start and must
    // not bring it back.
    std::remove(example.c_str());
    CANDB_Init();
    EXPECT_FALSE(SYS_FileExists(example));
}

// The bus names are longer in some languages than in English: the chooser widens so that each is read whole.
TEST_F(CanFixture, TheBusChooserShowsEveryBusNameWholeInEveryLanguage) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        TR_SetLanguage(language.code);
        // Built anew after each change of language, so its texts and its width belong to that
        // language. Showing it and processing events lets the layout settle before anything is
        // measured.
        TFCanBusSelect chooser(nullptr);
        chooser.show();
        QApplication::processEvents();
        EXPECT_GE(chooser.width(), 277) << language.code;
        EXPECT_EQ(chooser.height(), 279) << language.code;
        for (const QRadioButton* option : chooser.RBOptions) {
            EXPECT_GE(option->width(), option->sizeHint().width())
                << language.code << ": " << option->text().toStdString();
            // Being wide enough is not sufficient: the right edge of the option must also lie
            // inside the parent, or the end of the name would be cut off.
            EXPECT_TRUE(option->geometry().right() < option->parentWidget()->contentsRect().right()) << language.code;
        }
    }
    // Other tests compare with English texts, so the language is put back. The loop uses EXPECT
    // and not ASSERT, so this line is reached after a failed check as well.
    TR_SetLanguage("en");
}

struct CanBrowser : CanFixture {
    QTreeWidget* tree = nullptr;
    // Turns the details list into "label: value" lines in the order shown, so that one comparison
    // covers wording, values and order.
    StringList Details(TFCANalyser& window) {
        StringList rows;
        for (int i = 0; i < window.LVCanMess->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = window.LVCanMess->topLevelItem(i);
            rows.push_back(row->text(0).toStdString() + ": " + row->text(1).toStdString());
        }
        return rows;
    }
    static StringList Children(const QTreeWidgetItem* node) {
        StringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts.push_back(node->child(i)->text(0).toStdString());
        return texts;
    }
};

TEST_F(CanBrowser, TheExampleFileLoadsIntoTheTreeWithItsDetails) {
    InAnalyser([&](TFCANalyser& window) {
        QTreeWidget* tree = window.TVCanMess;
        window.SBCollapseDbc->click(); // nothing selected: nothing happens
        // The open dialog starts where the first start put the example.
        const std::string example = UTL_PathJoin(SYS_GetDataFolder(), "can/Example.dbc");
        EXPECT_EQ(ReadFile(example), ReadFile(UTL_PathJoin(SYS_GetAppFolder(), "can/Example.dbc")));
        dialogs.filesToChoose = {example};
        window.SBOpenDbc->click();
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].folder, UTL_PathJoin(SYS_GetDataFolder(), "can"));
        EXPECT_THAT(dialogs.messages, IsEmpty());
        // After a file is opened the path is its folder with a trailing slash, whereas the default
        // has none.
        EXPECT_EQ(window.lastPath, UTL_PathJoin(SYS_GetDataFolder(), "can/"));
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        EXPECT_EQ(root->text(0), "CAN Bus database");
        EXPECT_THAT(Children(root), ElementsAre("ENGINE", "GEARBOX", "DASHBOARD"));
        EXPECT_THAT(Children(root->child(0)), ElementsAre("EngineStatus (0x090)"));
        EXPECT_THAT(Children(root->child(0)->child(0)),
                    ElementsAre("EngineSpeed", "CoolantTemp", "ThrottlePosition", "EngineLoad"));

        tree->setCurrentItem(root->child(0)->child(0));
        EXPECT_THAT(Details(window), ElementsAre("Message Name: EngineStatus", "ID: 0x090", "Extended ID: No",
                                                 "Length: 8", "Period: 100", "ECU Name: ENGINE"));
        // From the root: the second ECU, its first message, that message's second signal. Its
        // maximum fits its other values, as 16 bits reach 65535 and times 0.1 that is 6553.5.
        tree->setCurrentItem(root->child(1)->child(0)->child(1));
        EXPECT_THAT(Details(window),
                    ElementsAre("Signal Name: TorqueRequest", "Start bit: 8", "Length (bits): 16", "Scale: 0.1",
                                "Offset: 0", "Min: 0", "Max: 6553.5", "Units: Nm", "Destination ECU Name: ENGINE"));
        tree->setCurrentItem(root->child(2));
        EXPECT_THAT(Details(window), ElementsAre("ECU Name: DASHBOARD"));

        // A node added by the menu has no record: selecting it, or the root, empties the details.
        tree->setCurrentItem(root->child(0));
        Find<QAction>(window, "AddMessage1")->trigger();
        ASSERT_EQ(root->child(0)->childCount(), 2);
        tree->setCurrentItem(root->child(0)->child(1));
        EXPECT_THAT(Details(window), IsEmpty());
        // The nodes after it still find their records.
        tree->setCurrentItem(root->child(1)->child(0));
        EXPECT_THAT(Details(window), Contains("Message Name: GearboxStatus"));
        tree->setCurrentItem(root);
        EXPECT_THAT(Details(window), IsEmpty());

        // Expanding comes first, since a branch that was never open would pass the check for a
        // collapsed one.
        window.SBExpandDbc->click();
        EXPECT_TRUE(root->child(1)->child(0)->isExpanded());
        window.SBCollapseDbc->click();
        EXPECT_FALSE(root->child(1)->isExpanded());

        window.SBDbcStats->click();
        EXPECT_THAT(dialogs.Texts(), ElementsAre("Number of ECU: 3\nNumber of messages: 3\nNumber of signals: 10"));

        window.SBNewDbc->click();
        // A new database keeps the root node and empties everything below it, the records
        // included.
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
        EXPECT_EQ(CANDB_ValidCount(1), 0u);
    });
}

TEST_F(CanBrowser, ABadFileLoadsWhatIsValidAndReportsTheRest) {
    WriteFile(PathOf("bad.dbc"), "EL_,ENGINE\nMS_,2024,Data,8,100,ENGINE\nSG_,Short\nSG_,Good,0,8,1,0,0,1,,\n"
                                 "SG_,Big,0,8,1e99,0,0,1,,\nMS_,2025,Cut");
    InAnalyser([&](TFCANalyser& window) {
        dialogs.filesToChoose = {PathOf("bad.dbc")};
        window.SBOpenDbc->click();
        EXPECT_THAT(dialogs.Texts(), ElementsAre("bad.dbc:\nLine 3: signal outside the 64 bits of a frame\n"
                                                 "Line 5: not a number"));
        EXPECT_THAT(Children(window.TVCanMess->topLevelItem(0)->child(0)->child(0)), ElementsAre("Good"));
    });
}

} // namespace
