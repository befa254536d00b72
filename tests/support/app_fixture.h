// The whole program with its real main window, offscreen. Its own timers are stopped: the test runs the ticks.
#pragma once

#include "link/link_types.h"
#include "support/core_fixture.h"
#include "support/fake_adapter.h"
#include "ui/main_controls.h"

#include <memory>

// The texts of a list's items, and of one column of a tree's rows, top to bottom.
StringList ListTexts(const QListWidget* list);
StringList ColumnTexts(const QTreeWidget* list, int column);
// Whether the reading-progress window is on screen.
bool ReadingWindowShown();
// What went to the vehicle: the adapter's commands without its own AT commands, in order.
StringList VehicleRequests(const FakeAdapter& adapter);

class AppFixture : public CoreFixture {
protected:
    AppFixture();
    ~AppFixture() override;

    // Closes the window, as the user would, and starts again on the same files.
    void Restart();
    // Starts again with this as the settings file.
    void RestartWith(const std::string& settings);

    // Serves the adapter on every tick from now on.
    void Attach(FakeAdapter& adapter);
    // Opens COM 1 and the transport directly, without the connection task.
    void OpenLink(SerialAdapter& adapter);
    // Sends a command to the open link and returns when it has ended.
    void Exchange(ElmCommand command);
    // Makes the transport believe in that protocol, with headers shown.
    void UseProtocol(FakeAdapter& adapter, ObdProtocol protocol);

    // The Wifi and Bluetooth windows, when a Connect opens them, go on with Next.
    void PassLinkWindows();
    // The make chooser, when it opens, chooses this make by its name and goes on with Next.
    void ChooseMakeWhenAsked(const std::string& make);
    // As the user would.
    void Click(const std::string& buttonOrMenuItem);
    static void Choose(QComboBox* list, int index);
    void TypeInConsole(const std::string& line);
    // Connects to the Simulation through the window, as the user would, then lets `settleTicks` ticks run. Whether it
    // got there: the Disconnect button enabled and, with `untilIdle`, the progress bar gone as well.
    [[nodiscard]] bool ConnectToSimulation(int settleTicks, bool untilIdle = false);
    // Connects with the Connect button, on the link chosen already, until the connection is ready; then lets ten ticks
    // run and forgets the messages shown so far.
    void ConnectAndSettle();
    // Ticks until the adapter has been asked nothing for `quietTicks` ticks in a row.
    void RunUntilQuiet(const FakeAdapter& adapter, int quietTicks);

    StringList ConnectionLog() const;
    // The lamp, the counters, the stored codes and their description, as the Diagnostic tab shows them.
    StringList DiagnosticTab() const;
    StringList Console() const;
    // The session log's records, without their stamps.
    static StringList SessionRecords();
    // The events that the ticks have taken since the last call.
    std::vector<EventCode> TakeSeenEvents();

    std::unique_ptr<TMainForm> form;

private:
    void Start();

    std::vector<EventCode> seenEvents;
};
