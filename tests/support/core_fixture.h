// The core services in a clean state: an empty home folder, the manual clock, the dialog recorder, English texts, the
// "C" locale, the default settings, an empty event queue and a running scheduler without tasks.
#pragma once

#include "core/events.h"
#include "core/text_utils.h"
#include "support/dialog_recorder.h"
#include "support/manual_clock.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <stdexcept>

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

class CoreFixture : public testing::Test {
protected:
    CoreFixture();
    ~CoreFixture() override;

    // Each tick advances the clock by 10 ms; every tenth also runs the 100 ms tick.
    void RunTicks(int count);
    // Ticks until the condition holds; false when it still does not after `limitMs` on the manual clock.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, int limitMs = 60'000);
    // Empties the event queue without stepping any task.
    static std::vector<EventCode> TakeEvents();

    // A path in the test's home folder.
    std::string PathOf(const std::string& name) const;
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& bytes);
    // The lines of a file with "\r\n" line ends.
    static StringList ReadLines(const std::string& path);

    QTemporaryDir home;
    ManualClock clock;
    DialogRecorder dialogs;
    // Run around every tick: the far ends of the link, and observers.
    std::vector<std::function<void()>> afterEachTick;

private:
    int tickCount = 0;
};

// A component of a form, by its name.
template <class Component>
Component* Find(const QObject& form, const std::string& name) {
    auto* component = form.findChild<Component*>(QString::fromStdString(name));
    if (!component)
        throw std::runtime_error("no component " + name);
    return component;
}

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
