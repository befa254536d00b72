// The monitoring task in the analyser window: the adapter's set-up, the frames, the counter, pause, stop and the
// failures, against a scripted adapter on CAN and on another protocol.
#include "can/FRM_CanBusSelect.h"
#include "can/can_database.h"
#include "can/can_fixture.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/translation.h"

#include <QRadioButton>

#include <thread>

namespace {

const StringList StopSequence{"stop", "ATWS", "ATE0", "ATL0", "ATS0", "ATH1"};

TEST_F(CanOnAdapter, StartOn11BitCanSetsTheAdapterUpMonitorsAndStops) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        EXPECT_EQ(window.BCANStart->text(), "Start");
        EXPECT_FALSE(window.BCANStop->isEnabled());

        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        EXPECT_THAT(TakeCommands(), ElementsAre("ATCAF0", "ATD1", "ATCF000", "ATCM000", "ATMA"));
        EXPECT_EQ(Panel(window, 0), "CAN 11 bits");
        EXPECT_EQ(CAN_RunState(), CanRunState::Running);
        EXPECT_EQ(window.BCANStart->text(), "Pause");
        EXPECT_TRUE(window.BCANStop->isEnabled());

        // Frame times count from the monitor command.
        clock.AdvanceMs(250);
        adapter.Send("7E8 8 02 41 00 BE 3F F8 11 00\r7E0 2 01 00\r");
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), 2);
        EXPECT_THAT(Row(window, 0),
                    ElementsAre(StartsWith("0.2"), "7E8", "8", "02", "41", "00", "BE", "3F", "F8", "11", "00"));
        EXPECT_THAT(Row(window, 1), ElementsAre(StartsWith("0.2"), "7E0", "2", "01", "00", "", "", "", "", "", ""));
        EXPECT_EQ(CAN_FrameCount(), 2u);

        // Lines that are not frames are counted apart.
        adapter.Send("7E8 8 02 41\rHELLO\r");
        RunTicks(10);
        EXPECT_EQ(CAN_ErrorCount(), 2u);
        EXPECT_EQ(Rows(window), 2);
        EXPECT_THAT(Panel(window, 1), StartsWith("Cnt: 2   Fps: "));
        RunTicks(200);
        EXPECT_EQ(Panel(window, 1), "Cnt: 2   Fps: 0"); // no frame in the last second

        window.BCANStop->click();
        ASSERT_TRUE(UntilIdle());
        EXPECT_EQ(TakeCommands(), StopSequence);
        EXPECT_EQ(window.BCANStart->text(), "Start");
        EXPECT_EQ(CAN_RunState(), CanRunState::Stopped);
    });
}

TEST_F(CanOnAdapter, PauseDropsFramesAndFreezesTheCountUntilResumed) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        adapter.Send("7E8 2 01 02\r7E8 2 01 03\r");
        EXPECT_TRUE(RunUntil([&] { return Panel(window, 1) == "Cnt: 2   Fps: 2"; }, 1100));

        window.BCANStart->click();
        RunTicks(2);
        EXPECT_EQ(CAN_State(), 10);
        EXPECT_EQ(window.BCANStart->text(), "Resume");
        adapter.Send("7E8 2 01 04\r");
        RunTicks(100);
        EXPECT_EQ(Panel(window, 1), "Cnt: 2   Fps: 0");
        EXPECT_EQ(Rows(window), 2);

        window.BCANStart->click();
        RunTicks(2);
        EXPECT_EQ(CAN_State(), 9);
        adapter.Send("7E8 2 01 05\r");
        RunTicks(RepaintTicks);
        EXPECT_EQ(Rows(window), 3);
        EXPECT_EQ(Row(window, 2)[4], "05");
    });
}

// The adapter repeats its report until monitoring ends: one stop, and the message once, before the warm start.
TEST_F(CanOnAdapter, ABufferFullReportStopsMonitoringAndIsShownOnce) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        TakeCommands();
        TakeSeenEvents();
        adapter.Send("7E8 2 01 02\rBUFFER FULL\rBUFFER FULL\rBUFFER FULL\r");
        std::size_t commandsAtMessage = 0;
        dialogs.messages.clear();
        afterEachTick.insert(afterEachTick.begin(), [&] {
            if (commandsAtMessage == 0 && !dialogs.messages.empty())
                commandsAtMessage = adapter.commands.size();
        });
        ASSERT_TRUE(UntilIdle());
        EXPECT_EQ(TakeCommands(), StopSequence);
        EXPECT_THAT(dialogs.Texts(), ElementsAre("ELM BUFFER FULL Error detected!"));
        EXPECT_EQ(commandsAtMessage, 1u); // after "stop", before "ATWS"
        EXPECT_EQ(std::ranges::count(TakeSeenEvents(), EV_CanStop), 1);
        EXPECT_EQ(Rows(window), 1);
    });
}

// After a pause of the program one read of the port brings far more frames than the ring holds: all of them are
// counted and shown, in order, and monitoring goes on.
TEST_F(CanOnAdapter, ALongReadAfterAPauseKeepsEveryFrameInOrder) {
    for (const int view : {0, 1}) {
        InAnalyserMonitoring(view, [&](TFCANalyser& window) {
            dialogs.messages.clear();
            TakeSeenEvents();
            // 400 frames of 50 identifiers, 3600 bytes: what the port gives in one read.
            constexpr int Frames = 400;
            const auto identifier = [](int i) { return HEX_FromU32(0x100 + i % 50, 3); };
            const auto byte = [](int i) { return HEX_ByteToChars(static_cast<std::uint8_t>(i)); };
            std::string burst;
            for (int i = 0; i < Frames; ++i)
                burst += identifier(i) + " 1 " + byte(i) + "\r";
            adapter.Send(burst);
            OBD_LinkPoll();
            EXPECT_EQ(CAN_FrameCount(), std::uint64_t{Frames});
            RunTicks(RepaintTicks);
            EXPECT_EQ(CAN_State(), 9);
            EXPECT_THAT(dialogs.messages, IsEmpty());
            EXPECT_EQ(std::ranges::count(TakeSeenEvents(), EV_CanStop), 0);
            if (view == 0) {
                ASSERT_EQ(Rows(window), Frames);
                for (int row = 0; row < Frames; ++row) {
                    ASSERT_EQ(Row(window, row)[1], identifier(row)) << row;
                    ASSERT_EQ(Row(window, row)[3], byte(row)) << row;
                }
            } else {
                // Each identifier's row holds its last frame: the 50 last of the burst.
                ASSERT_EQ(Rows(window), 50);
                for (int row = 0; row < 50; ++row) {
                    ASSERT_EQ(Row(window, row)[1], identifier(row)) << row;
                    ASSERT_EQ(Row(window, row)[3], byte(Frames - 50 + row)) << row;
                }
            }
        });
    }
}

// Were the frame callback to run off the GUI thread, the ring would be the only buffer between it and the tick: more
// frames between two ticks than it holds stop monitoring once, with one message, and what it held is still shown.
TEST_F(CanOnAdapter, AFullRingOffTheGuiThreadStopsMonitoringOnceAndKeepsWhatItHeld) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        TakeSeenEvents();
        dialogs.messages.clear();
        const auto burst = [] {
            std::thread([] {
                for (int i = 0; i < 260; ++i) {
                    MonitorFrame frame;
                    frame.status = MonitorFrame::Status::Decoded;
                    frame.identifier = 0x123;
                    frame.length = 1;
                    frame.data[0] = static_cast<std::uint8_t>(i);
                    CAN_OnFrame(frame);
                }
            }).join();
        };
        burst();
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), static_cast<int>(CAN_FifoSize - 1));
        EXPECT_EQ(CAN_FrameCount(), CAN_FifoSize - 1);
        EXPECT_EQ(Row(window, 198)[3], "C6");
        ASSERT_TRUE(UntilIdle());
        EXPECT_EQ(std::ranges::count(TakeSeenEvents(), EV_CanStop), 1);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Error #102, CAN FIFO is full!");
        EXPECT_EQ(dialogs.messages[0].style, DlgStyle::Error);

        // The next run may overflow again and is told again.
        dialogs.messages.clear();
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        burst();
        ASSERT_TRUE(UntilIdle());
        EXPECT_EQ(dialogs.messages.size(), 1u);
    });
}

// Painting costs more than taking frames: what came in waits in the store until 100 ms have passed since the last
// repaint, then the views take it.
TEST_F(CanOnAdapter, TheViewsTakeNewFramesAtMostEveryHundredMilliseconds) {
    for (const int view : {0, 1}) {
        InAnalyserMonitoring(view, [&](TFCANalyser& window) {
            adapter.Send("7E8 1 01\r");
            ASSERT_TRUE(RunUntil([&] { return Rows(window) == 1; }));
            // That tick repainted; the next frame comes at once and waits out the interval.
            adapter.Send("7E0 1 02\r");
            RunTicks(9);
            EXPECT_EQ(Rows(window), 1) << view;
            RunTicks(1);
            ASSERT_EQ(Rows(window), 2) << view;
            EXPECT_EQ(Row(window, 1)[1], "7E0");
            EXPECT_EQ(Row(window, 1)[3], "02");
        });
    }
}

// Nobody sees a minimised window: nothing is added to its views until it is restored, then all that came meanwhile.
TEST_F(CanOnAdapter, NothingIsAddedToTheViewsWhileTheWindowIsMinimised) {
    for (const int view : {0, 1}) {
        InAnalyserMonitoring(view, [&](TFCANalyser& window) {
            adapter.Send("7E8 1 01\r");
            RunTicks(RepaintTicks);
            ASSERT_EQ(Rows(window), 1);

            window.showMinimized();
            adapter.Send("7E0 1 02\r");
            RunTicks(RepaintTicks);
            adapter.Send("7DF 1 03\r");
            RunTicks(RepaintTicks);
            EXPECT_EQ(Rows(window), 1) << view;

            window.showNormal();
            ASSERT_EQ(Rows(window), 3) << view;
            EXPECT_EQ(Row(window, 0)[1], "7E8");
            EXPECT_EQ(Row(window, 1)[1], "7E0");
            EXPECT_EQ(Row(window, 2)[1], "7DF");
            EXPECT_EQ(Row(window, 2)[3], "03");
        });
    }
}

// Restored from minimised, the window is as the user left it: the frames listed, the page, the filters untouched.
TEST_F(CanOnAdapter, RestoringTheMinimisedWindowKeepsTheFramesAndThePage) {
    for (const int view : {0, 1}) {
        InAnalyserMonitoring(view, [&](TFCANalyser& window) {
            adapter.Send("7E8 2 41 0D\r7E0 1 01\r");
            RunTicks(RepaintTicks);
            ASSERT_EQ(Rows(window), 2);
            window.PCCanAnalyser->setCurrentWidget(window.TSCAN_Filter);
            TakeSeenEvents();

            window.showMinimized();
            RunTicks(RepaintTicks);
            window.showNormal();
            RunTicks(RepaintTicks);
            EXPECT_FALSE(window.isMinimized());
            EXPECT_EQ(Rows(window), 2) << view;
            EXPECT_EQ(Row(window, 1)[1], "7E0");
            EXPECT_EQ(window.PCCanAnalyser->currentWidget(), window.TSCAN_Filter);
            EXPECT_EQ(window.CBCanDisplayType->currentIndex(), view);
            const std::vector<EventCode> events = TakeSeenEvents();
            EXPECT_EQ(std::ranges::count(events, EV_CanSetHwFilter), 0);
            EXPECT_EQ(std::ranges::count(events, EV_CanResetHwFilter), 0);
            EXPECT_EQ(CAN_State(), 9);

            // Frames that came while it was minimised are shown once it is back.
            window.showMinimized();
            adapter.Send("7E8 2 41 0E\r");
            RunTicks(RepaintTicks);
            window.showNormal();
            EXPECT_EQ(Rows(window), view == 0 ? 3 : 2);
            EXPECT_EQ(Row(window, view == 0 ? 2 : 0)[4], "0E");
        });
    }
}

TEST_F(CanOnAdapter, ReopenedWhileMonitoringTheWindowShowsTheRunningTask) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
    });
    adapter.Send("7E8 2 01 02\r");
    RunTicks(10);
    InAnalyser([&](TFCANalyser& window) {
        EXPECT_EQ(CAN_RunState(), CanRunState::Running);
        EXPECT_EQ(window.BCANStart->text(), "Pause");
        EXPECT_TRUE(window.BCANStop->isEnabled());
        adapter.Send("7E8 2 01 03\r");
        RunTicks(10);
        EXPECT_THAT(Panel(window, 1), StartsWith("Cnt: 2"));
        window.BCANStart->click();
        RunTicks(2);
        EXPECT_EQ(CAN_RunState(), CanRunState::Paused);
    });
}

TEST_F(CanOnAdapter, AFailedSetUpCommandEndsTheStart) {
    adapter.replies["ATD1"] = "?";
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        window.BCANStart->click();
        RunTicks(2);
        ASSERT_TRUE(UntilIdle());
        EXPECT_THAT(TakeCommands(), ElementsAre("ATCAF0", "ATD1"));
        EXPECT_EQ(CAN_RunState(), CanRunState::Stopped);
        EXPECT_EQ(window.BCANStart->text(), "Start");
    });
}

// Each set-up command that the adapter refuses ends the start there: the analyser names it, nothing more is sent, and
// Start can be pressed again.
TEST_F(CanOnAdapter, ARefusedSetUpCommandIsNamedAndNothingMoreIsSent) {
    const struct {
        const char* refused;
        std::string message;
        StringList sent;
    } cases[] = {
        {"ATCAF0", "Warning! Failed to configure CAN bus auto-formatting!\n\"ATCAF0\"", {"ATCAF0"}},
        {"ATD1", "Warning! Failed to configure CAN bus DLC display!\n\"ATD1\"", {"ATCAF0", "ATD1"}},
        {"ATCF000", "Warning! Failed to configure CAN bus receipt filter!\n\"ATCF000\"", {"ATCAF0", "ATD1", "ATCF000"}},
        {"ATCM000",
         "Warning! Failed to configure CAN bus receipt mask!\n\"ATCM000\"",
         {"ATCAF0", "ATD1", "ATCF000", "ATCM000"}},
    };
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        for (const auto& test : cases) {
            SCOPED_TRACE(test.refused);
            adapter.replies = {{test.refused, "?"}};
            TakeCommands();
            dialogs.messages.clear();
            window.BCANStart->click();
            RunTicks(2);
            ASSERT_TRUE(UntilIdle());
            RunTicks(100);
            EXPECT_EQ(TakeCommands(), test.sent);
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].caption, "Quenvar - CAN bus analyser");
            EXPECT_EQ(dialogs.messages[0].text, test.message);
            EXPECT_EQ(dialogs.messages[0].style, DlgStyle::Warning);
            EXPECT_EQ(CAN_RunState(), CanRunState::Stopped);
            EXPECT_TRUE(window.BCANStart->isEnabled());
            EXPECT_EQ(window.BCANStart->text(), "Start");
            EXPECT_FALSE(window.BCANStop->isEnabled());
        }
        // Once the adapter takes them, the next Start monitors.
        adapter.replies.clear();
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        EXPECT_EQ(TakeCommands(), (StringList{"ATCAF0", "ATD1", "ATCF000", "ATCM000", "ATMA"}));
        window.BCANStop->click();
        ASSERT_TRUE(UntilIdle());
    });
}

TEST_F(CanOn29Bit, IdentifiersAndFilterArgumentsHaveEightDigits) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        EXPECT_THAT(TakeCommands(), ElementsAre("ATCAF0", "ATD1", "ATCF00000000", "ATCM00000000", "ATMA"));
        EXPECT_EQ(Panel(window, 0), "CAN 29 bits");
        adapter.Send("18DAF110 3 41 0D 32\r");
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), 1);
        EXPECT_THAT(Row(window, 0),
                    ElementsAre(StartsWith("0.0"), "18DAF110", "3", "41", "0D", "32", "", "", "", "", ""));
    });
}

// Many files give a 29-bit identifier without the extended mark: on a 29-bit bus its frames feed the chart as those
// of a marked message do.
TEST_F(CanOn29Bit, MessagesWithAndWithoutTheExtendedMarkFeedTheChart) {
    std::vector<std::pair<std::uint32_t, float>> samples;
    InAnalyser([&](TFCANalyser&) {
        ASSERT_TRUE(UntilIdle());
        CANDB_LoadText("MS_,417001744,Plain,8,10,A\n" // 0x18DAF110
                       "SG_,P,0,8,1,0,0,0,,\n"
                       "MS_,2564485392,Marked,8,10,A\n" // 0x18DAF110 marked extended
                       "SG_,M,8,8,1,0,0,0,,\n"
                       "MS_,2024,Other,8,10,A\n"
                       "SG_,O,0,8,1,0,0,0,,\n",
                       "test.dbc");
        CANDB_SetSampleSink(
            [&](std::uint32_t slot, float, float value, std::uint8_t) { samples.emplace_back(slot, value); });
        CANDB_SetChartSignals({1, 2, 3});
        EVQ_Post(EV_CanStart);
        ASSERT_TRUE(UntilMonitoring());
        adapter.Send("18DAF110 2 0A 0B\r18DAF111 2 0C 0D\r");
        RunTicks(2);
        EXPECT_THAT(samples, ElementsAre(testing::Pair(0u, 10.0f), testing::Pair(1u, 11.0f)));
    });
    CANDB_SetSampleSink({});
}

// On a link that is not CAN the user chooses the bus; what follows uses its identifier width, not the link's.
struct CanOnKwp : CanOnAdapter {
    CanOnKwp() : CanOnAdapter(5) {}
    void Choose(int option) {
        dialogs.onForm["FCanBusSelect"] = [option](QDialog& window) {
            auto& chooser = static_cast<TFCanBusSelect&>(window);
            if (option >= 0)
                chooser.RBOptions[static_cast<std::size_t>(option)]->setChecked(true);
            chooser.BOK->click();
        };
    }
};

TEST_F(CanOnKwp, TheChosenBusSetsTheProtocolAndTheIdentifierWidth) {
    Choose(1); // 29 bits, 500 kbaud
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        dialogs.messages.clear();
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        EXPECT_THAT(dialogs.Texts(),
                    ElementsAre("You have to be connected in CAN bus protocol in order to use this function."));
        EXPECT_THAT(dialogs.forms, Contains("FCanBusSelect"));
        EXPECT_THAT(TakeCommands(), ElementsAre("ATSP7", "ATCAF0", "ATD1", "ATCF00000000", "ATCM00000000", "ATMA"));
        EXPECT_EQ(OBD_Protocol(), 5u);
        EXPECT_EQ(Panel(window, 0), "CAN 29 bits");
        adapter.Send("18DAF110 2 01 02\r");
        RunTicks(RepaintTicks);
        ASSERT_EQ(Rows(window), 1);
        EXPECT_EQ(Row(window, 0)[1], "18DAF110");
        EXPECT_EQ(CAN_ErrorCount(), 0u);
    });
}

TEST_F(CanOnKwp, OkWithoutAChoiceTakesTheFirstBus) {
    Choose(-1);
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        EXPECT_THAT(TakeCommands(), ElementsAre("ATSP6", "ATCAF0", "ATD1", "ATCF000", "ATCM000", "ATMA"));
        EXPECT_EQ(Panel(window, 0), "CAN 11 bits");
    });
}

TEST_F(CanOnKwp, ARefusedBusIsNamed) {
    Choose(1);
    adapter.replies["ATSP7"] = "?";
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        dialogs.messages.clear();
        window.BCANStart->click();
        RunTicks(2);
        ASSERT_TRUE(UntilIdle());
        EXPECT_EQ(TakeCommands(), StringList{"ATSP7"});
        EXPECT_THAT(dialogs.Texts(),
                    ElementsAre("You have to be connected in CAN bus protocol in order to use this function.",
                                "Warning! Failed to select the CAN bus protocol!\n\"ATSP7\""));
        EXPECT_EQ(window.BCANStart->text(), "Start");
    });
}

TEST_F(CanOnKwp, CancelInTheChooserSendsNothing) {
    dialogs.onForm["FCanBusSelect"] = [](QDialog& window) { static_cast<TFCanBusSelect&>(window).BCancel->click(); };
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        TakeCommands();
        window.BCANStart->click();
        RunTicks(3);
        EXPECT_TRUE(CAN_IsIdle());
        EXPECT_THAT(TakeCommands(), IsEmpty());
    });
    // Closed by the window manager, the chooser answers as Cancel.
    dialogs.onForm["FCanBusSelect"] = [](QDialog&) {};
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        RunTicks(3);
        EXPECT_TRUE(CAN_IsIdle());
    });
}

struct CanWithoutLink : CanFixture {};

TEST_F(CanWithoutLink, StartWithoutALinkWarnsAndStaysIdle) {
    InAnalyser([&](TFCANalyser& window) {
        RunTicks(2);
        dialogs.messages.clear();
        window.BCANStart->click();
        RunTicks(2);
        EXPECT_TRUE(CAN_IsIdle());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Interface not connected");
        EXPECT_EQ(dialogs.messages[0].style, DlgStyle::Warning);
        EXPECT_EQ(window.BCANStart->text(), "Start");
    });
}

} // namespace
