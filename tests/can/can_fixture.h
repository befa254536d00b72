// The analyser in the real window, against a scripted adapter on a pseudo-terminal or the simulated car.
#pragma once

#include "can/FRM_CANalyser.h"
#include "can/can_database.h"
#include "can/can_task.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "link/obd_link.h"
#include "platform/text_codec.h"
#include "support/app_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

struct CanFixture : AppFixture {
    // The views show new frames within 100 ms.
    static constexpr int RepaintTicks = 11;

    // Shows the analyser and lets `user` work in it; the window closes as by its close button afterwards. Fails when
    // the window did not open, once, for the click.
    void InAnalyser(const std::function<void(TFCANalyser&)>& user) {
        dialogs.onForm["FCANalyser"] = [user](QDialog& window) { user(static_cast<TFCANalyser&>(window)); };
        Click("BBCANAnalyser");
        ASSERT_EQ(dialogs.onForm["FCANalyser"].runs, 1) << "the analyser's window did not open once";
    }
    // The same, monitoring in `view` (0 by time, 1 by identifier) while `user` works; stopped before the window closes.
    void InAnalyserMonitoring(int view, const std::function<void(TFCANalyser&)>& user) {
        InAnalyser([this, view, user](TFCANalyser& window) {
            ASSERT_TRUE(UntilIdle());
            AppFixture::Choose(window.CBCanDisplayType, view);
            window.BCANStart->click();
            ASSERT_TRUE(UntilMonitoring());
            user(window);
            window.BCANStop->click();
            ASSERT_TRUE(UntilIdle());
        });
    }
    [[nodiscard]] bool UntilIdle() {
        return RunUntil(
            [] { return CAN_IsIdle() && !EVQ_HasWaiting() && OBD_TransportState() != TransportState::CommandSent; });
    }
    [[nodiscard]] bool UntilMonitoring() {
        return RunUntil([] { return CAN_State() == 9; });
    }
    static std::string Panel(TFCANalyser& window, std::size_t panel) {
        return window.StatusPanels[panel]->text().toStdString();
    }
    static StringList Row(TFCANalyser& window, int row) {
        StringList cells;
        for (int column = 0; column < 11; ++column)
            cells.push_back(window.frames->index(row, column).data().toString().toStdString());
        return cells;
    }
    static int Rows(TFCANalyser& window) { return window.frames->rowCount(); }
};

// A scripted adapter that stays silent after "ATMA", as a real one does, and ends "stop" with its prompt.
struct CanOnAdapter : CanFixture {
    explicit CanOnAdapter(ObdProtocol protocol = 6) : protocol(protocol) {}
    void SetUp() override {
        adapter.script = [](const std::string& command) -> std::optional<std::string> {
            if (command == "ATMA")
                return "";
            if (command == "stop")
                return "STOPPED\r>";
            return std::nullopt;
        };
        OpenLink(adapter);
        UseProtocol(adapter, protocol);
    }
    // The commands from "ATMA" on, and those before it.
    StringList TakeCommands() { return std::exchange(adapter.commands, {}); }

    ObdProtocol protocol;
    SerialAdapter adapter;
};

struct CanOn29Bit : CanOnAdapter {
    CanOn29Bit() : CanOnAdapter(7) {}
};
