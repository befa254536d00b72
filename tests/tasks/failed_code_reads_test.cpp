// A code read that fails never looks like a clean car: "0 Trouble Code(s)", "P0000" and an empty list stand only for
// an ECU that answered without codes. Every read of codes, against every way of failing, in the tabs and in the saved
// diagnosis.
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "support/failed_replies.h"
#include "tasks/diag_history.h"
#include "tasks/diag_record.h"
#include "tasks/dtc_task.h"
#include "vehicle/ecu_registry.h"

#include <QLineEdit>
#include <QPushButton>

#include <set>

namespace {

constexpr std::uint16_t Engine = 0x7E8;
// Under each description when no frame was read.
const std::string Frame = "Engine state when the fault(s) appeared\nNo data available";

// An engine with the lamp on, four stored codes and one pending, on 11-bit CAN.
struct FailedCodeReads : AppFixture {
    FailedCodeReads() {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_ResetAll();
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "80000000");
        for (const std::uint8_t service : {std::uint8_t{6}, std::uint8_t{9}})
            ECU_AddService(Engine, 1, service);
        ECU_SelectByHeader(Engine);
        PREFS_SetMode2WithMode3(false);
        adapter.replies["0101"] = "7E8 06 41 01 84 07 65 00";
        adapter.replies["03"] = CanReply("43040133017103000420");
        adapter.replies["07"] = "7E8 04 47 01 01 36";
        adapter.replies["0A"] = "7E8 04 4A 01 04 20";
        afterEachTick.push_back([this] {
            readsEnded += EVQ_Current() == EV_DtcReadEnded;
            saveAnswers += EVQ_Current() == EV_DiagnosisSaved;
        });
        dialogs.WhenShown("FDiagSaveRecord", [](QDialog& box) {
            Find<QLineEdit>(box, "ERecordName")->setText("Estate");
            Find<QPushButton>(box, "BOK")->click();
        });
    }

    // Makes every request of this service fail so.
    void Fail(std::uint8_t service, ReadFailure kind) { Fail(std::set<std::string>{HEX_FromU32(service, 2)}, kind); }
    void Fail(std::set<std::string> commands, ReadFailure kind) {
        adapter.script = FailingScript(std::move(commands), kind);
    }

    void ReadStored() {
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        const int ended = readsEnded;
        Click("BBReadDTC");
        ASSERT_TRUE(RunUntil([&] { return readsEnded > ended; }));
    }

    // Until the list or its description box has been written.
    void ReadAdvanced(const char* button, const char* list, const char* box) {
        form->PageControl1->setCurrentIndex(TAB_AdvancedDiagnostic);
        Find<QListWidget>(*form, list)->clear();
        Find<QTextEdit>(*form, box)->clear();
        Click(button);
        ASSERT_TRUE(RunUntil([&] {
            return Find<QListWidget>(*form, list)->count() > 0 || !Find<QTextEdit>(*form, box)->toPlainText().isEmpty();
        }));
        RunTicks(3);
    }

    static std::string Text(const TMainForm& form, const char* name) {
        return Find<QTextEdit>(form, name)->toPlainText().toStdString();
    }

    // The adapter's own boxes for its error words come first.
    static StringList Messages(const FailedRead& failure, StringList after) {
        if (failure.kind == ReadFailure::ErrorWordsOnly)
            after.insert(after.begin(), {"ELM CAN ERROR Error detected!", "Error : CANERROR"});
        return after;
    }

    SerialAdapter adapter;
    int readsEnded = 0;
    int saveAnswers = 0;
};

// The stored codes fail: no count, no "P0000", the lamp as PID 01 read it.
TEST_F(FailedCodeReads, AFailedStoredCodeReadSaysSoAndKeepsTheLamp) {
    for (const FailedRead& failure : FailedReads) {
        SCOPED_TRACE(failure.name);
        Fail(0x03, failure.kind);
        dialogs.messages.clear();
        ReadStored();
        EXPECT_EQ(DiagnosticTab(), (StringList{"lamp 1 On", std::string("Trouble Code(s): ") + failure.word,
                                               "1 Last Trouble Code(s)", "codes: ", failure.reason}));
        EXPECT_EQ(dialogs.Texts(), Messages(failure, {failure.message}));
        EXPECT_EQ(DTCT_ReadFailure(), failure.reason);
    }
}

// The pending count of the Diagnostic tab fails alone: it is not "0 Last Trouble Code(s)", the stored codes stand.
TEST_F(FailedCodeReads, AFailedPendingCountIsNoZero) {
    for (const FailedRead& failure : FailedReads) {
        SCOPED_TRACE(failure.name);
        Fail(0x07, failure.kind);
        dialogs.messages.clear();
        ReadStored();
        EXPECT_EQ(DiagnosticTab(),
                  (StringList{"lamp 1 On", "4 Trouble Code(s)", std::string("Last Trouble Code(s): ") + failure.word,
                              "codes: P0133,P0171,P0300,P0420",
                              "O2 sensor circuit slow response (bank 1, sensor 1)\n \n" + Frame}));
        EXPECT_TRUE(Find<QWidget>(*form, "SBPendingDisplay")->isHidden());
        EXPECT_EQ(dialogs.Texts(), Messages(failure, {}));
    }
}

// The lists of the advanced tab: nothing listed, the reason in the description box.
TEST_F(FailedCodeReads, FailedPendingAndPermanentListsHoldNoCode) {
    const struct {
        std::uint8_t service;
        const char* button;
        const char* list;
        const char* box;
    } reads[] = {{0x07, "BBReadMode7", "LBLastDTC", "RELastDesc"}, {0x0A, "BBReadModeA", "LBPermDTC", "REPermDesc"}};
    for (const auto& read : reads) {
        for (const FailedRead& failure : FailedReads) {
            SCOPED_TRACE(std::string(read.button) + ", " + failure.name);
            Fail(read.service, failure.kind);
            dialogs.messages.clear();
            ReadAdvanced(read.button, read.list, read.box);
            EXPECT_THAT(ListTexts(Find<QListWidget>(*form, read.list)), IsEmpty());
            EXPECT_EQ(Text(*form, read.box), failure.reason);
            // A refusal says why in the box itself; the others also tell that nothing came.
            EXPECT_EQ(
                dialogs.Texts(),
                Messages(failure, failure.kind == ReadFailure::Refusal ? StringList{} : StringList{failure.message}));
        }
    }
}

// Freeze frames read with the codes: a frame that got no answer is not a frame without data.
TEST_F(FailedCodeReads, AFreezeFrameThatFailsIsSaidToBeUnanswered) {
    PREFS_SetMode2WithMode3(true);
    ECU_SetSupportBits(Engine, 1, ECU_FreezeFrameClass, 0x00, "40000000"); // PID 02, the code that stored it
    adapter.replies["020200"] = "7E8 05 42 02 00 01 33";
    for (const FailedRead& failure : FailedReads) {
        SCOPED_TRACE(failure.name);
        Fail({"020201", "020202", "020203"}, failure.kind);
        ReadStored();
        StringList frames;
        auto* codes = Find<QListWidget>(*form, "LBCode");
        for (int row = 0; row < codes->count(); ++row) {
            codes->setCurrentRow(row);
            RunTicks(2);
            frames.push_back(UTL_SplitToList(Text(*form, "REDtcDesc"), '\n').back());
        }
        // A refused frame was answered, without data.
        const std::string unread = failure.kind == ReadFailure::Refusal ? "No data available" : "No response";
        EXPECT_EQ(frames, (StringList{"O-02-0  Freeze frame trouble code     P0133 ", unread, unread, unread}));
    }
}

// An ECU that answers without codes: this, and only this, is the clean car.
TEST_F(FailedCodeReads, AnEcuThatAnswersWithoutCodesShowsP0000) {
    adapter.replies["0101"] = "7E8 06 41 01 00 07 65 00";
    adapter.replies["03"] = "7E8 02 43 00";
    adapter.replies["07"] = "7E8 02 47 00";
    adapter.replies["0A"] = "7E8 02 4A 00";
    ReadStored();
    EXPECT_EQ(DiagnosticTab(), (StringList{"lamp 0 Off", "0 Trouble Code(s)", "0 Last Trouble Code(s)", "codes: P0000",
                                           "No description available for this trouble code\n \n" + Frame}));
    EXPECT_EQ(DTCT_ReadFailure(), "");
    ReadAdvanced("BBReadMode7", "LBLastDTC", "RELastDesc");
    EXPECT_EQ(ListTexts(Find<QListWidget>(*form, "LBLastDTC")), StringList{"P0000"});
    ReadAdvanced("BBReadModeA", "LBPermDTC", "REPermDesc");
    EXPECT_EQ(ListTexts(Find<QListWidget>(*form, "LBPermDTC")), StringList{"P0000"});
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// Saved after a failed read, a diagnosis records the read as failed, and comes back so.
TEST_F(FailedCodeReads, ADiagnosisSavedAfterAFailedReadRecordsTheFailure) {
    for (const FailedRead& failure : FailedReads) {
        SCOPED_TRACE(failure.name);
        Fail(0x03, failure.kind);
        MAIN_RefreshAllTabs(); // an empty tab: the save reads first
        const int answers = saveAnswers;
        Click("BBSaveDtc");
        ASSERT_TRUE(RunUntil([&] { return saveAnswers > answers; }));

        const std::uint32_t index = HIST_CountRecords() - 1;
        TDRM_DiagRecord saved;
        HIST_ReadRecord(saved, index);
        const std::string count = std::string("Trouble Code(s): ") + failure.word;
        EXPECT_EQ(saved.confirmedCodes, count);
        EXPECT_EQ(saved.pendingCodes, "1 Last Trouble Code(s)");
        EXPECT_EQ(saved.codes, "");
        EXPECT_EQ(saved.readFailure, failure.reason);
        const StringList file = ReadLines(HIST_FileName());
        const auto section = std::ranges::find(file, "[R" + std::to_string(index) + "]");
        ASSERT_NE(section, file.end());
        // Key by key after the date, as an older reader finds them; the reason stands beside the empty codes.
        EXPECT_EQ(
            StringList(section + 3, section + 13),
            (StringList{"C=1", "D=" + count, "N=1 Last Trouble Code(s)", "E=  -   ", "F=  -  ",
                        "G=1|1|1|1|1|1|1|1|0|0|1|1|0|0|0|0|1|1|1|1|0|0|", "H=0",
                        "I=1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|", "J=", std::string("O=") + failure.reason}));

        MAIN_RefreshAllTabs();
        DREC_ShowRecord(saved);
        EXPECT_EQ(DiagnosticTab(),
                  (StringList{"lamp 1 On", count, "1 Last Trouble Code(s)", "codes: ", failure.reason}));
    }
}

// Diagnoses saved before, without the new key, load as they always did; a read that answered writes no new key.
TEST_F(FailedCodeReads, DiagnosesOfCodesReadKeepTheirFormat) {
    WriteFile(HIST_FileName(), "[R0]\r\nA=Old clean\r\nB=03/05/2024 14:02:11\r\nC=0\r\nD=0 Trouble Code(s)\r\n"
                               "N=0 Last Trouble Code(s)\r\nE=  -   \r\nF=  -  \r\nG=\r\nH=0\r\nI=\r\nJ=\r\nK=0\r\n"
                               "[R1]\r\nA=Old codes\r\nB=03/05/2024 14:03:00\r\nC=1\r\nD=2 Trouble Code(s)\r\n"
                               "N=1 Last Trouble Code(s)\r\nE=  -   \r\nF=  -  \r\nG=\r\nH=0\r\nI=\r\n"
                               "J=01000000|01100000|\r\nK=0\r\n");
    const struct {
        std::uint32_t index;
        StringList shown;
    } records[] = {
        {0,
         {"lamp 0 Off", "0 Trouble Code(s)", "0 Last Trouble Code(s)", "codes: P0000",
          "No description available for this trouble code\n \n" + Frame}},
        {1,
         {"lamp 1 On", "2 Trouble Code(s)", "1 Last Trouble Code(s)", "codes: P0100,P0110",
          "Mass or volume air flow sensor A circuit\n \n" + Frame}},
    };
    for (const auto& record : records) {
        TDRM_DiagRecord saved;
        HIST_ReadRecord(saved, record.index);
        EXPECT_EQ(saved.readFailure, "");
        DREC_ShowRecord(saved);
        EXPECT_EQ(DiagnosticTab(), record.shown);
    }

    ReadStored();
    const int answers = saveAnswers;
    Click("BBSaveDtc");
    ASSERT_TRUE(RunUntil([&] { return saveAnswers > answers; }));
    const StringList file = ReadLines(HIST_FileName());
    const auto section = std::ranges::find(file, "[R2]");
    ASSERT_NE(section, file.end());
    EXPECT_EQ(*(section + 11), "J=01330000|01710000|03000000|04200000|");
    EXPECT_EQ(*(section + 12), "K=0");
    EXPECT_THAT(file, Not(Contains(StartsWith("O="))));
}

} // namespace
