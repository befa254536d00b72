// Cars with a second unit that only the make's own procedures reach, connected through the real connection task and
// read with the Diagnostic tab's button. The connection's discovery leaves the adapter on the last unit it opened; the
// ECU chooser, however the user closes it, must give the adapter back to the unit it shows as selected: here the
// engine, which answers on its own request identifiers only.
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "support/app_fixture.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_SelectMake.h"
#include "vehicle/ecu_registry.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The replies of one unit, by request line.
using Answers = std::map<std::string, std::string>;

struct CarCase {
    const char* name; // for the test's name
    const char* make;
    char protocol; // as the adapter reports it
    std::uint16_t engine;
    // The header arguments the engine answers on: the functional and its own physical one.
    std::vector<std::string> engineHeaders;
    std::map<std::string, Answers> otherUnits; // by header argument
    StringList chooserRows;
    // The addressing lines that must come last before the engine's "03".
    StringList addressingTail;
};

// The engine's replies, on 11-bit or 29-bit CAN: PID 01 alone supported, one stored code P0133.
Answers EngineAnswers(const std::string& sender) {
    return {{"0100", sender + " 06 41 00 80 00 00 00"},
            {"0101", sender + " 06 41 01 81 07 65 00"},
            {"07", sender + " 02 47 00"},
            {"03", sender + " 04 43 01 01 33"}};
}

const Answers FordAbs{{"1800FF00", "768 05 58 01 41 23 E0"}};

const Answers RenaultAbs{{"10C0", "760 02 50 C0"}, {"17FF00", "760 04 57 50 12 E0"}};
const Answers RenaultAirbag{{"10C0", "772 02 50 C0"}, {"19023B", "772 07 59 02 3B 90 01 00 08"}};

const Answers FiatSecond{{"190208", "18DAF128 07 59 02 08 90 01 00 08"}};

const StringList Functional11{"ATSH7DF", "ATFCSM0"};

// clang-format off
const CarCase Cars[] = {
    {"Ford6", "Ford", '6', 0x7E8, {"7DF", "7E0"}, {{"760", FordAbs}},
     {"ECU Engine: 0x7E8", "ECU ABS: 0x768"}, Functional11},
    {"Ford8", "Ford", '8', 0x7E8, {"7DF", "7E0"}, {{"760", FordAbs}},
     {"ECU Engine: 0x7E8", "ECU ABS: 0x768"}, Functional11},
    {"Renault6", "Renault", '6', 0x7E8, {"7DF", "7E0"}, {{"740", RenaultAbs}, {"752", RenaultAirbag}},
     {"ECU Engine: 0x7E8", "ECU ABS: 0x760", "ECU Airbag: 0x772"}, Functional11},
    {"Fiat7", "Fiat", '7', 0x10, {"DB33F1", "DA10F1"}, {{"DA28F1", FiatSecond}},
     {"ECU Engine: 0x010", "ECU ABS: 0x028"}, {"ATSHDB33F1"}},
};
// clang-format on

enum class Way { Ok, Escape, CloseBox };

std::string WayName(Way way) {
    switch (way) {
    case Way::Ok:
        return "Ok";
    case Way::Escape:
        return "Escape";
    default:
        return "CloseBox";
    }
}

void PrintTo(const CarCase& car, std::ostream* out) {
    *out << car.name;
}

void PrintTo(Way way, std::ostream* out) {
    *out << WayName(way);
}

bool IsAddressing(const std::string& line) {
    return line.starts_with("ATSH") || line.starts_with("ATCP") || line.starts_with("ATFCS");
}

class ChooserEndToEnd : public AppFixture, public testing::WithParamInterface<std::tuple<CarCase, Way>> {
protected:
    ChooserEndToEnd() : car(std::get<0>(GetParam())) {
        Attach(adapter);
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        PREFS_SetSaveDiagBeforeErase(false);
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
        adapter.replies["ATDPN"] = std::string("A") + car.protocol;
        header = car.engineHeaders.front();
        const std::string sender = car.protocol == '7' ? "18DAF110" : "7E8";
        adapter.script = [this, engine = EngineAnswers(sender)](const std::string& line) -> std::optional<std::string> {
            if (line.starts_with("ATSH"))
                header = line.substr(4);
            if (line.starts_with("AT"))
                return std::nullopt;
            const bool onEngine = std::ranges::find(car.engineHeaders, header) != car.engineHeaders.end();
            const auto unit = car.otherUnits.find(header);
            const Answers* answers = onEngine ? &engine : unit != car.otherUnits.end() ? &unit->second : nullptr;
            const auto reply = answers ? answers->find(line) : Answers::const_iterator{};
            if (!answers || reply == answers->end())
                return std::string("NO DATA\r\r>");
            return reply->second + "\r\r>";
        };
        ChooseMakeWhenAsked(car.make);
        dialogs.onForm["FSelectECU"] = [this](QDialog& window) {
            const auto* list = Find<QListWidget>(window, "LBSelectECU");
            for (int row = 0; row < list->count(); ++row)
                listed.push_back(list->item(row)->text().toStdString());
            switch (std::get<1>(GetParam())) {
            case Way::Ok:
                Find<QPushButton>(window, "BOK")->click();
                break;
            case Way::Escape:
                QTest::keyClick(&window, Qt::Key_Escape);
                break;
            case Way::CloseBox:
                window.close();
                break;
            }
            EXPECT_FALSE(window.isVisible());
        };
    }

    // Five seconds of idle: nothing keeps another unit in its session.
    void ExpectIdleWithoutKeepAlive(const char* when) {
        const std::size_t from = adapter.commands.size();
        RunTicks(500);
        for (std::size_t i = from; i < adapter.commands.size(); ++i)
            EXPECT_FALSE(adapter.commands[i].starts_with("3E")) << adapter.commands[i] << ' ' << when;
    }

    const CarCase& car;
    SerialAdapter adapter;
    std::string header; // the adapter's, as the last "ATSH" set it
    StringList listed;
    int readsEnded = 0;
};

TEST_P(ChooserEndToEnd, TheEngineIsReadOnItsOwnAddressAndNoOtherUnitIsKeptAwake) {
    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 400'000));
    ASSERT_EQ(listed, car.chooserRows) << "the discovery found the second unit";
    RunTicks(50);
    EXPECT_EQ(ECU_CurrentHeader(), car.engine);
    dialogs.messages.clear();
    ExpectIdleWithoutKeepAlive("after the chooser");

    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    const std::size_t readFrom = adapter.commands.size();
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([&] { return readsEnded > 0; }, 200'000));
    const auto* list = Find<QListWidget>(*form, "LBCode");
    StringList codes;
    for (int row = 0; row < list->count(); ++row)
        codes.push_back(list->item(row)->text().toStdString());
    EXPECT_EQ(codes, StringList{"P0133"});
    EXPECT_THAT(dialogs.Texts(), IsEmpty());

    const auto stored =
        std::find(adapter.commands.begin() + static_cast<std::ptrdiff_t>(readFrom), adapter.commands.end(), "03");
    ASSERT_NE(stored, adapter.commands.end());
    StringList addressing;
    std::copy_if(adapter.commands.begin(), stored, std::back_inserter(addressing), IsAddressing);
    ASSERT_GE(addressing.size(), car.addressingTail.size());
    EXPECT_EQ(StringList(addressing.end() - static_cast<std::ptrdiff_t>(car.addressingTail.size()), addressing.end()),
              car.addressingTail);
    const auto lastFlowMode = std::find_if(addressing.rbegin(), addressing.rend(),
                                           [](const std::string& line) { return line.starts_with("ATFCSM"); });
    if (lastFlowMode != addressing.rend()) {
        EXPECT_EQ(*lastFlowMode, "ATFCSM0") << "the adapter's own flow control";
    }

    ExpectIdleWithoutKeepAlive("after the read");
}

INSTANTIATE_TEST_SUITE_P(Cars, ChooserEndToEnd,
                         testing::Combine(testing::ValuesIn(Cars),
                                          testing::Values(Way::Ok, Way::Escape, Way::CloseBox)),
                         [](const testing::TestParamInfo<ChooserEndToEnd::ParamType>& info) {
                             return std::get<0>(info.param).name + WayName(std::get<1>(info.param));
                         });

// Read clicked at once as the chooser closes, while the adapter is still being put back on the unit: the click is
// refused with the message of a read already running, nothing is read on the way, and the next Read lists the codes.
class ReadAsTheChooserCloses : public ChooserEndToEnd {
protected:
    ReadAsTheChooserCloses() {
        dialogs.onForm["FSelectECU"] = [this, close = dialogs.onForm["FSelectECU"]](QDialog& window) {
            close(window);
            afterChooser = adapter.commands.size();
            Click("BBReadDTC");
        };
    }

    std::size_t afterChooser = 0;
};

TEST_P(ReadAsTheChooserCloses, IsRefusedWithAMessageAndTheNextReadListsTheCodes) {
    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 400'000));
    RunTicks(50);
    EXPECT_EQ(ECU_CurrentHeader(), car.engine);
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Please wait, reading in progress..."));
    EXPECT_THAT(
        StringList(adapter.commands.begin() + static_cast<std::ptrdiff_t>(afterChooser), adapter.commands.end()),
        ElementsAre("ATSH7DF", "ATFCSM0"))
        << "only the engine's open goes out";
    EXPECT_EQ(readsEnded, 0);

    dialogs.messages.clear();
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([&] { return readsEnded > 0; }, 200'000));
    const auto* list = Find<QListWidget>(*form, "LBCode");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "P0133");
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ford8, ReadAsTheChooserCloses,
                         testing::Combine(testing::Values(Cars[1]),
                                          testing::Values(Way::Ok, Way::Escape, Way::CloseBox)),
                         [](const testing::TestParamInfo<ReadAsTheChooserCloses::ParamType>& info) {
                             return WayName(std::get<1>(info.param));
                         });

} // namespace
