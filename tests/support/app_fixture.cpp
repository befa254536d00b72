/*
 * Drives the real main window on the manual clock. Start builds a fresh window and stops its
 * timers, so the ticks come from RunTicks of the base class. After each tick the jobs in
 * afterEachTick run: first the observer that collects events, then the adapters in the order in
 * which they were attached. A test thus attaches an adapter, clicks or sends a command, and ticks
 * until the window or the transport shows the outcome.
 */
#include "support/app_fixture.h"

#include "core/environment.h"
#include "core/event_queue.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/task_list.h"
#include "link/obd_link.h"
#include "platform/text_codec.h"
#include "platform/usb_devices.h"
#include "ui/FRM_WaitReading.h"
#include "ui/display.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

namespace {

StringList LinesOf(const QTextEdit* box) {
    return UTL_SplitToList(box->toPlainText().toStdString(), '\n');
}

} // namespace

StringList ListTexts(const QListWidget* list) {
    StringList items;
    for (int row = 0; row < list->count(); ++row)
        items.push_back(list->item(row)->text().toStdString());
    return items;
}

StringList ColumnTexts(const QTreeWidget* list, int column) {
    StringList cells;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        cells.push_back(list->topLevelItem(row)->text(column).toStdString());
    return cells;
}

bool ReadingWindowShown() {
    // A window that exists but is hidden does not count.
    return std::ranges::any_of(QApplication::topLevelWidgets(), [](const QWidget* window) {
        return dynamic_cast<const TFWaitReading*>(window) && window->isVisible();
    });
}

StringList VehicleRequests(const FakeAdapter& adapter) {
    StringList requests;
    for (const std::string& command : adapter.commands)
        if (!command.starts_with("AT"))
            requests.push_back(command);
    return requests;
}

AppFixture::AppFixture() {
    PLT_OverrideUsbSerialDevices(std::vector<UsbSerialDevice>{}); // whatever is plugged into this machine
    // Registered before any adapter, so it sees the event the tick left current before an adapter
    // answers. It stays registered across restarts.
    afterEachTick.push_back([this] {
        if (EVQ_Current() != EV_None)
            seenEvents.push_back(EVQ_Current());
    });
    Start();
}

AppFixture::~AppFixture() {
    SCH_InitLink();
    form.reset();
    // nullopt lifts the override, whereas the empty list in the constructor is itself an override.
    PLT_OverrideUsbSerialDevices(std::nullopt);
}

void AppFixture::Start() {
    // The old window goes first: the assignment below alone would build the new one while the old
    // one still existed.
    form.reset();
    form = std::make_unique<TMainForm>();
    form->TmrPolling->stop();
    form->Tmr100ms->stop();
    form->expediteTicks = false;
    form->show();
    SCH_Enable();
    // What building and showing the window queued is dropped, so a test sees only the events of
    // its own ticks.
    TakeEvents();
    seenEvents.clear();
}

void AppFixture::Restart() {
    // Closing sends the window its close event while it is still whole; the reset in Start alone
    // would destroy it without one.
    form->close();
    Start();
}

void AppFixture::RestartWith(const std::string& settings) {
    // Written before Start so that the new window finds it. The old window gets no close event
    // here, unlike in Restart.
    WriteFile(UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini"), settings);
    Start();
}

void AppFixture::Attach(FakeAdapter& adapter) {
    // Held by reference, so the adapter must outlive the last tick. Attach it once: a second job
    // would serve it twice a tick and halve its prompt delay.
    afterEachTick.push_back([&adapter] { adapter.Serve(); });
}

void AppFixture::OpenLink(SerialAdapter& adapter) {
    Attach(adapter);
    // A failed assertion leaves only this function, not the calling test, and the transport is
    // then not set to Idle.
    ASSERT_EQ(OBD_OpenCom(1, 38400), 0);
    OBD_SetTransportState(TransportState::Idle);
}

void AppFixture::Exchange(ElmCommand command) {
    // A command that the plain send turns down goes out by the callback route, with an empty
    // callback.
    if (OBD_SendCmd(command) == SendResult::NotSendable)
        OBD_SendCmdWithCallback(command, {});
    // RunUntil checks before its first tick, so this wait relies on the send having already taken
    // the transport out of Idle.
    ASSERT_TRUE(RunUntil([] { return OBD_TransportState() == TransportState::Idle; }));
    RunTicks(1);
}

void AppFixture::UseProtocol(FakeAdapter& adapter, ObdProtocol protocol) {
    // The "A" is the mark an ELM327 puts before a protocol it found automatically: value 6 gives
    // "A6". The reply stays set for later ATDPN commands.
    adapter.replies["ATDPN"] = "A" + std::to_string(protocol);
    Exchange(CMD_ATDPN);
    Exchange(CMD_ATH1);
    // The two setup commands and their events must not turn up in what the test checks.
    adapter.commands.clear();
    seenEvents.clear();
}

void AppFixture::Click(const std::string& buttonOrMenuItem) {
    QObject* control = Find<QObject>(*form, buttonOrMenuItem);
    // Find throws on an unknown name. Qt ignores a click on a disabled button, so such a click
    // passes without effect or failure.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
        return;
    }
    // A hidden item is disabled too, and some are hidden for good.
    auto* item = qobject_cast<QAction*>(control);
    item->setVisible(true);
    item->trigger();
}

void AppFixture::Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so handlers of
    // that signal need it sent by hand.
    Q_EMIT list->activated(index);
}

void AppFixture::TypeInConsole(const std::string& line) {
    form->CBConsole->setEditText(ToQt(line));
    Click("BSend");
}

void AppFixture::PassLinkWindows() {
    for (const char* window : {"FWifi", "FBluetooth"})
        dialogs.WhenShown(window, [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); });
}

void AppFixture::ChooseMakeWhenAsked(const std::string& make) {
    // The name is copied because the window opens after this call has returned. If the assertion
    // inside fails, only the handler ends, and the recorder then closes the chooser.
    dialogs.WhenShown("FSelectMake", [make](QDialog& window) {
        auto* list = Find<QListWidget>(window, "LBMake");
        const QList<QListWidgetItem*> items = list->findItems(ToQt(make), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << "the chooser has no make " << make;
        list->setCurrentItem(items.front());
        Find<QPushButton>(window, "BNext")->click();
    });
}

bool AppFixture::ConnectToSimulation(int settleTicks, bool untilIdle) {
    Choose(form->CBConnection, static_cast<int>(LinkMode::Simulated));
    Click("BConnect");
    // The limit is in manual milliseconds: 200,000 are 20,000 ticks. On failure the settling ticks
    // are skipped.
    if (!RunUntil([&] { return form->BBDisconnect->isEnabled() && !(untilIdle && form->PBarMain->isVisible()); },
                  200'000))
        return false;
    RunTicks(settleTicks);
    return true;
}

void AppFixture::ConnectAndSettle() {
    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000));
    // The button alone is not enough: the last line of the log must also report success.
    ASSERT_EQ(ConnectionLog().back(), "- Interface connected and initialized, ready to use");
    RunTicks(10);
    dialogs.messages.clear();
}

void AppFixture::RunUntilQuiet(const FakeAdapter& adapter, int quietTicks) {
    std::size_t asked = adapter.commands.size();
    int quiet = 0;
    ASSERT_TRUE(RunUntil([&] {
        // The first check comes before any tick and already counts as quiet. With quietTicks 3 the
        // counter reads 1, then 2, 3 and 4 after three silent ticks, and 4 > 3 ends the wait. A
        // new command sets it back to 0.
        quiet = adapter.commands.size() == asked ? quiet + 1 : 0;
        asked = adapter.commands.size();
        return quiet > quietTicks;
    }));
}

StringList AppFixture::ConnectionLog() const {
    return LinesOf(form->REConnection);
}

StringList AppFixture::DiagnosticTab() const {
    // Joined by commas without spaces, as in "codes: P0107,P0300"; an empty list leaves "codes: ".
    std::string codes;
    for (const std::string& code : ListTexts(Find<QListWidget>(*form, "LBCode")))
        codes += (codes.empty() ? "" : ",") + code;
    return {"lamp " + std::to_string(SCR_GetMilImage()) + " " +
                Find<QLabel>(*form, "LMILStatusRes")->text().toStdString(),
            SCR_GetDtcConfirmed(), SCR_GetDtcPending(), "codes: " + codes,
            Find<QTextEdit>(*form, "REDtcDesc")->toPlainText().toStdString()};
}

StringList AppFixture::Console() const {
    return LinesOf(form->REConsole);
}

StringList AppFixture::SessionRecords() {
    StringList records = ReadLines(LOG_GetFileName());
    // Cuts all that stands before the first '<'. A record without one becomes empty, since erasing
    // up to npos removes everything.
    for (std::string& record : records)
        record.erase(0, record.find('<'));
    return records;
}

std::vector<EventCode> AppFixture::TakeSeenEvents() {
    return std::exchange(seenEvents, {});
}
