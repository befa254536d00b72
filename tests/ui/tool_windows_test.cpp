// The PID decoder, the trouble-code decoder and the developer window, opened from the main window's menu.
#include "core/locale_info.h"
#include "core/scheduler.h"
#include "core/translation.h"
#include "link/link_types.h"
#include "support/app_fixture.h"
#include "ui/FRM_DecodePids.h"
#include "ui/FRM_DecodeUds.h"
#include "ui/FRM_Developer.h"
#include "vehicle/ecu_registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Column 0 of every row, and the first row's name.
StringList Keys(const QTableWidget* grid) {
    StringList keys;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* key = grid->item(row, 0);
        keys.push_back(key ? key->text().toStdString() : "");
    }
    return keys;
}

std::string Joined(const StringList& keys) {
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "" : " ") + key;
    return text;
}

StringList Lines(const TFDecodePids& window) {
    StringList lines;
    for (const QLineEdit* line : window.ELine)
        lines.push_back(line->text().toStdString());
    return lines;
}

class PidDecoder : public AppFixture {
protected:
    // Opens the decoder from the menu and lets `user` work in it.
    void Open(const std::function<void(TFDecodePids&)>& user) {
        dialogs.onForm["FDecodePids"] = [&](QDialog& window) {
            EXPECT_TRUE(SCH_IsEnabled()) << "the scheduler keeps running";
            user(dynamic_cast<TFDecodePids&>(window));
        };
        Click("PIDDecoder1");
        EXPECT_THAT(std::exchange(dialogs.forms, {}), ElementsAre("FDecodePids"));
    }

    static StringList Decode(TFDecodePids& window, int mode, const StringList& lines) {
        window.CBMode->setCurrentIndex(mode);
        window.CBModeChange();
        for (std::size_t i = 0; i < window.ELine.size(); ++i)
            window.ELine[i]->setText(QString::fromStdString(i < lines.size() ? lines[i] : ""));
        window.BDecode->click();
        return Keys(window.SGPIDDecoder);
    }
};

TEST_F(PidDecoder, WithoutALinkTheSamplesDecodeInModeOneFromPidOne) {
    EXPECT_TRUE(Find<QAction>(*form, "PIDDecoder1")->isEnabled());
    Open([](TFDecodePids& window) {
        EXPECT_EQ(window.windowTitle(), "Quenvar - PID Decoder");
        EXPECT_THAT(Lines(window), ElementsAre("983B0017", "A003A001", "C0CC0000", "", "", "", "", ""));
        EXPECT_EQ(window.CBMode->currentText(), "Mode 1");
        EXPECT_EQ(window.CBMode->count(), 6);
        EXPECT_EQ(window.SGPIDDecoder->horizontalHeaderItem(0)->text(), "PID");
        EXPECT_EQ(window.SGPIDDecoder->horizontalHeaderItem(1)->text(), "Description");
        EXPECT_EQ(window.LLine[7]->text(), "Line 8");

        window.BDecode->click();
        const StringList keys = Keys(window.SGPIDDecoder);
        ASSERT_GE(keys.size(), 4u);
        EXPECT_THAT(keys[0], StartsWith("O-01"));
        // PID 01 has several value rows; all come before PID 04's.
        const auto firstOf04 = std::find_if(keys.begin(), keys.end(), [](auto& k) { return k.starts_with("O-04"); });
        ASSERT_NE(firstOf04, keys.end());
        EXPECT_TRUE(std::all_of(keys.begin(), firstOf04, [](auto& k) { return k.starts_with("O-01"); }));
        EXPECT_FALSE(window.SGPIDDecoder->item(0, 1)->text().isEmpty()) << "the name";
        // 983B0017 A003A001 C0CC0000, PID by PID.
        StringList pids;
        for (const std::string& key : keys) {
            if (pids.empty() || pids.back() != key.substr(2, 2))
                pids.push_back(key.substr(2, 2));
        }
        EXPECT_THAT(pids, ElementsAre("01", "04", "05", "0B", "0C", "0D", "0F", "10", "1C", "1E", "1F", "20", "21",
                                      "23", "2F", "30", "31", "33", "40", "41", "42", "49", "4A", "4D", "4E"));
    });
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// Bitmap lines -> the keys listed, for each service of the box.
TEST_F(PidDecoder, EachModeListsTheKeysOfItsOwnTable) {
    struct Case {
        int mode;
        StringList lines;
        StringList keys;
    };
    const Case cases[] = {
        {0, {"40000000"}, {"O-02-0"}},
        {0, {"", "", "00000002"}, {"O-5F-0"}},
        {1, {"00080000"}, {"O-0D-0"}},
        {2, {"80000001"}, {"O-01", "O-20"}},
        {3, {"C0000000"}, {"O-01", "O-02"}},
        {3, {"", "", "", "", "", "", "", "00000003"}, {""}}, // ids 255 and 256 are outside the table
        {4, {"40000000"}, {"O-02"}},
        {5, {"54000000"}, {"O-02", "O-04", "O-06"}},
        {0, {}, {""}}, // the header and one empty row
    };
    Open([&](TFDecodePids& window) {
        for (const Case& c : cases)
            EXPECT_THAT(Decode(window, c.mode, c.lines), ElementsAreArray(c.keys)) << "mode index " << c.mode;
    });
}

TEST_F(PidDecoder, AnInvalidLineIsNamedAndTheGridKeepsItsRows) {
    Open([&](TFDecodePids& window) {
        struct Case {
            std::size_t line;
            const char* text;
            bool valid;
        };
        const Case cases[] = {
            {0, "983b0017", false},  {0, "98 3B 00 17", true}, {1, "A003A00", false},
            {2, "C0CC00000", false}, {3, " \r\n", true},       {7, "0000000G", false},
        };
        for (const Case& c : cases) {
            dialogs.messages.clear();
            window.BDecode->click();
            const StringList before = Keys(window.SGPIDDecoder);
            window.ELine[c.line]->setText(c.text);
            window.BDecode->click();
            if (c.valid) {
                EXPECT_THAT(dialogs.messages, IsEmpty()) << c.text;
            } else {
                EXPECT_THAT(dialogs.Texts(), ElementsAre("Line " + std::to_string(c.line + 1) + " is Invalid!"))
                    << c.text;
                EXPECT_EQ(Keys(window.SGPIDDecoder), before);
            }
            window.ELine[c.line]->setText(c.line == 0 ? "983B0017" : "");
        }
        EXPECT_TRUE(SCH_IsEnabled()) << "the plain box does not pause the scheduler";

        const StringList before = Keys(window.SGPIDDecoder);
        window.BClear->click();
        EXPECT_THAT(Lines(window), ElementsAre("", "", "", "", "", "", "", ""));
        EXPECT_EQ(Keys(window.SGPIDDecoder), before);
    });
}

TEST_F(PidDecoder, ModeChangesNeedALinkThenRewriteEveryLineFromTheSelectedEcu) {
    Open([&](TFDecodePids& window) {
        window.CBMode->setCurrentIndex(5);
        window.CBModeChange();
        EXPECT_THAT(Lines(window), ElementsAre("983B0017", "A003A001", "C0CC0000", "", "", "", "", ""));
    });

    SerialAdapter adapter;
    OpenLink(adapter);
    ECU_SetSupportBits(0x7E8, 1, 0, 0x00, "BE3EB811");
    ECU_SetSupportBits(0x7E8, 1, 0, 0x20, "80018001");
    ECU_SetSupportBits(0x7E8, 1, 0, 0xE0, "00000003"); // PID 256 is beyond what the registry holds
    ECU_SetSupportBits(0x7E8, 1, 8, 0x00, "54000000");
    ECU_Select(ECU_SelectByHeader(0x7E8));
    Open([&](TFDecodePids& window) {
        EXPECT_THAT(Lines(window), ElementsAre("BE3EB811", "80018001", "00000000", "00000000", "00000000", "00000000",
                                               "00000000", "00000002"));
        window.CBMode->setCurrentIndex(5);
        window.CBModeChange();
        EXPECT_THAT(Lines(window), ElementsAre("54000000", "00000000", "00000000", "00000000", "00000000", "00000000",
                                               "00000000", "00000000"));
        window.BDecode->click();
        EXPECT_THAT(Keys(window.SGPIDDecoder), ElementsAre("O-02", "O-04", "O-06"));
    });
}

// The bitmaps of the simulated vehicle, service by service, and the keys they list.
TEST_F(PidDecoder, TheSimulatedVehicleFillsTheLinesOfEachService) {
    dialogs.onForm["FSelectMake"] = [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); };
    Choose(form->CBConnection, static_cast<int>(LinkMode::Simulated));
    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000));
    RunTicks(10);
    dialogs.messages.clear();
    dialogs.forms.clear();

    struct Row {
        const char* lines; // the first three; the others are 00000000
        const char* keys;
    };
    const Row table[] = {
        {"BE3FF811 A0180001 800C0000",
         "O-01-0 O-03-0 O-03-1 O-04-0 O-05-0 O-06-0 O-07-0 O-0B-0 O-0C-0 O-0D-0 O-0E-0 O-0F-0 O-10-0 O-11-0 O-12-0 "
         "O-13-0 O-14-0 O-14-1 O-15-0 O-15-1 O-1C-0 O-20-0 O-21-0 O-23-0 O-2C-0 O-2D-0 O-40-0 O-41-0 O-4D-0 O-4E-0"},
        {"7E380000 00000000 00000000", "O-02-0 O-03-0 O-03-1 O-04-0 O-05-0 O-06-0 O-07-0 O-0B-0 O-0C-0 O-0D-0"},
        {"C3800001 0001C000 00000000", "O-01 O-02 O-07 O-08 O-09 O-20 S-30 S-31 S-32"},
        {"C0000000 00000000 00000000", "O-01 O-02"},
        {"C0000000 00000000 00000000", "O-01 O-02"},
        {"55600000 00000000 00000000", "O-02 O-04 O-06 O-08 O-0A O-0B"},
    };
    Open([&](TFDecodePids& window) {
        for (int mode = 0; mode < 6; ++mode) {
            window.CBMode->setCurrentIndex(mode);
            window.CBModeChange();
            const StringList lines = Lines(window);
            EXPECT_EQ(lines[0] + ' ' + lines[1] + ' ' + lines[2], table[mode].lines) << "mode index " << mode;
            EXPECT_THAT(std::vector(lines.begin() + 3, lines.end()), testing::Each("00000000"));
            window.BDecode->click();
            EXPECT_EQ(Joined(Keys(window.SGPIDDecoder)), table[mode].keys) << "mode index " << mode;
        }
    });
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

class UdsDecoder : public AppFixture {
protected:
    TFDecodeUds& Open() {
        Click("DecodeUDS1");
        TFDecodeUds* window = DUDS_Form();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        return *window;
    }

    static StringList Report(TFDecodeUds& window, const std::string& service, const std::string& data) {
        window.CBSID->setEditText(QString::fromStdString(service));
        window.MData->setPlainText(QString::fromStdString(data));
        window.BDecode->click();
        StringList lines;
        if (window.REData->document()->isEmpty())
            return lines;
        for (QTextBlock block = window.REData->document()->begin(); block.isValid(); block = block.next())
            lines.push_back(block.text().toStdString());
        return lines;
    }

    // The style of the first line that reads `text`: "b" bold, "u" underlined.
    static std::string Style(TFDecodeUds& window, const std::string& text) {
        for (QTextBlock block = window.REData->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().toStdString() == text) {
                const QTextCharFormat style = block.begin().fragment().charFormat();
                return std::string(style.fontWeight() >= QFont::Bold ? "b" : "") + (style.fontUnderline() ? "u" : "");
            }
        }
        return "missing";
    }
};

TEST_F(UdsDecoder, AStatusMaskReplyListsEachCodeWithStatusBitsFailureTypeAndDescription) {
    TFDecodeUds& window = Open();
    EXPECT_EQ(window.windowTitle(), "Decode UDS Frame");
    EXPECT_EQ(window.CBSID->currentText(), "19h");
    EXPECT_TRUE(SCH_IsEnabled()) << "modeless";

    const StringList report = Report(window, "19h", "5902FF010113090196002C");
    EXPECT_THAT(report, ElementsAre("P0101", Not(IsEmpty()),
                                    "Status of this DTC: ", "Test failed (most recently performed test)",
                                    "Confirmed DTC", "Failure: ", "Circuit Open", "", "P0196", Not(IsEmpty()),
                                    "Status of this DTC: ", "Pending DTC", "Confirmed DTC",
                                    "Test failed since last clear", ""));
    EXPECT_NE(report[1], "No description available for this trouble code");
    EXPECT_EQ(Style(window, "P0101"), "b");
    EXPECT_EQ(Style(window, report[1]), "b");
    EXPECT_EQ(Style(window, "Status of this DTC: "), "u");
    EXPECT_EQ(Style(window, "Confirmed DTC"), "");
    EXPECT_EQ(Style(window, "Failure: "), "u");

    EXPECT_EQ(Report(window, "19h", "02FF010113090196002C"), report) << "the identifier may be left out";
    EXPECT_EQ(Report(window, "19h", "5902FF\n01011309\n0196002C"), report) << "lines are joined";
    EXPECT_EQ(Report(window, "19h", "5902FF010113090196002C"), report) << "cleared before each decode";

    Click("DecodeUDS1");
    EXPECT_EQ(DUDS_Form(), &window) << "kept for the next use";
}

TEST_F(UdsDecoder, AReplyByDtcNumberGivesItsOneCodeAndStatus) {
    TFDecodeUds& window = Open();
    EXPECT_THAT(Report(window, "19h", "5906C1230109010203"),
                ElementsAre("U0123", "Lost communication with yaw rate sensor module",
                            "Status of this DTC: ", "Test failed (most recently performed test)", "Confirmed DTC",
                            "Failure: ", TR_GetText(1562), ""));
    EXPECT_THAT(Report(window, "19h", "590401430029"),
                ElementsAre("P0143", "O2 sensor circuit low voltage (bank 1, sensor 3)",
                            "Status of this DTC: ", "Test failed (most recently performed test)", "Confirmed DTC",
                            "Test failed since last clear", ""));
}

TEST_F(UdsDecoder, KwpLayoutsAndTheServiceText) {
    TFDecodeUds& window = Open();
    // 17h: code and failure type; a count first when the length says so.
    EXPECT_THAT(Report(window, "17h", "57014313"),
                ElementsAre("P0143", Not(IsEmpty()), "Failure: ", "Circuit Open", ""));
    EXPECT_THAT(Report(window, "17h", "5701014313"),
                ElementsAre("P0143", Not(IsEmpty()), "Failure: ", "Circuit Open", ""));
    // 18h: a count, then code and status.
    EXPECT_THAT(Report(window, "18h",
                       "58010143"
                       "08"),
                ElementsAre("P0143", Not(IsEmpty()), "Status of this DTC: ", "Confirmed DTC", ""));
    EXPECT_THAT(Report(window, "18h", "5800"), IsEmpty());

    for (const char* other : {"19H", "0x19", "19", ""})
        EXPECT_THAT(Report(window, other, "5902FF01011309"), IsEmpty()) << other;
}

TEST_F(UdsDecoder, BadTextIsExplainedInsteadOfDecodedIntoWrongCodes) {
    TFDecodeUds& window = Open();
    struct Case {
        const char* service;
        const char* data;
        const char* message;
        std::size_t codes;
    };
    const Case cases[] = {
        {"19h", "59 02 FF 01 01 13 09", "character 3 is a blank", 0},
        {"19h", "5902ff01011309", "character 5 is \"f\"", 0},
        {"19h", "5902FF01011309Z", "character 15 is \"Z\"", 0},
        {"19h", "5902FÉ01011309", "character 6 is \"É\"", 0},
        {"19h", "5902FF0101130", "odd number of digits (13)", 0},
        {"18h", "580", "odd number of digits (3)", 0},
        // Never past the text: a partial last record is left out and said so.
        {"19h", "5902FF010113090196", "The last 4 digits do not make a whole record", 1},
        {"17h", "570143130196", "neither whole records of 6 digits nor a count byte", 0},
        {"18h", "5802014308", "announces 2 codes, but the data is shorter", 1},
        {"19h", "5906C123", "The last 4 digits do not make a whole record", 0},
    };
    for (const Case& c : cases) {
        const StringList report = Report(window, c.service, c.data);
        EXPECT_THAT(report, Contains(HasSubstr(c.message))) << c.data;
        EXPECT_EQ(std::count_if(report.begin(), report.end(), [](auto& line) { return line.starts_with("P0"); }),
                  static_cast<long>(c.codes))
            << c.data;
    }
}

TEST_F(UdsDecoder, OtherLanguagesAddTheEnglishDescription) {
    TR_SetLanguage("fr");
    TFDecodeUds& window = Open();
    const StringList report = Report(window, "19h", "5902FF01430008");
    ASSERT_GE(report.size(), 6u);
    EXPECT_EQ(report[0], "P0143");
    EXPECT_THAT(report, Contains(TR_GetText(149)));
    EXPECT_EQ(Style(window, TR_GetText(149)), "u");
    TR_SetLanguage("en");
    const StringList english = Report(window, "19h", "5902FF01430008");
    EXPECT_THAT(english, Not(Contains("Description original English): ")));
    EXPECT_THAT(report, Contains(english[1])) << "the English description follows";
}

class DeveloperWindow : public AppFixture {};

TEST_F(DeveloperWindow, SettersWaitForTheWindowThenShowTheSchedulerTimings) {
    DEVF_SetPollingTime(12345);
    DEVF_SetDashTime(1.5f);
    EXPECT_EQ(DEVF_Form(), nullptr) << "nothing is created before the first showing";

    Click("Debug1");
    TFDeveloper* window = DEVF_Form();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Quenvar - Developer form");
    EXPECT_EQ(window->LMonitorPeriod->text(), "LMonitorPeriod");
    EXPECT_EQ(window->LGarbageCounter->text(), "LGarbageCounter");

    DEVF_SetPollingTime(12345);
    EXPECT_EQ(window->LMonitorPeriod->text(), "Polling time: 12.345 ms");
    DEVF_SetPollingTime(0);
    EXPECT_EQ(window->LMonitorPeriod->text(), "Polling time: 0 ms");
    SYS_InitLocale(QLocale(QLocale::German));
    DEVF_SetPollingTime(12345);
    EXPECT_EQ(window->LMonitorPeriod->text(), "Polling time: 12,345 ms");
    SYS_InitLocale();
    DEVF_SetTaskTime(250);
    EXPECT_EQ(window->LTaskTime->text(), "Task time: 250 us");
    DEVF_SetDashTime(1.005f);
    EXPECT_EQ(window->LDashTimeStarted->text(), "Time : 1.00");
    DEVF_SetDashRefresh(0.256f);
    EXPECT_EQ(window->LDashRefreshTime->text(), "Refresh : 0.26");

    // The ticks report the scheduler's own averages every sixth tick.
    window->close();
    RunTicks(18); // the first report only starts the measure
    EXPECT_EQ(window->LMonitorPeriod->text(), "Polling time: 10 ms") << "hidden, still updated";
    EXPECT_THAT(window->LTaskTime->text().toStdString(), StartsWith("Task time: "));
    Click("Debug1");
    EXPECT_EQ(DEVF_Form(), window);
    EXPECT_TRUE(window->isVisible());

    window->MMsg->setPlainText("trace");
    Find<QPushButton>(*window, "BClear")->click();
    EXPECT_TRUE(window->MMsg->toPlainText().isEmpty());
}

} // namespace
