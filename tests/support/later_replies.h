// Replies that come later than the command, as from a slow adapter or a unit that needs time: each part of the bytes
// is sent once its time has come on the manual clock, from the test's ticks. Like a real ELM327 busy with a command,
// the adapter drops what it still had to say when a new command interrupts it, says "STOPPED" with its prompt, and
// does nothing with that command.
#pragma once

#include "core/timers.h"
#include "support/fake_adapter.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

class LaterReplies {
public:
    explicit LaterReplies(FakeAdapter& adapter) : adapter(adapter) {}

    // `afterMs` counts from now.
    void Add(std::uint32_t afterMs, std::string bytes) { parts.emplace_back(TMR_NowMs() + afterMs, std::move(bytes)); }
    bool Busy() const { return !parts.empty(); }

    // The answer of a busy adapter to any command: nothing for a free one.
    std::optional<std::string> Interrupted() {
        if (parts.empty())
            return std::nullopt;
        parts.clear();
        return "STOPPED\r\r>";
    }

    // On every tick.
    void Serve() {
        while (!parts.empty() && TMR_NowMs() >= parts.front().first) {
            adapter.Send(parts.front().second);
            parts.pop_front();
        }
    }

private:
    FakeAdapter& adapter;
    std::deque<std::pair<std::uint32_t, std::string>> parts;
};

// When each command reached the adapter, on the manual clock: noted on every tick.
class Arrivals {
public:
    using Arrival = std::pair<std::string, std::uint32_t>;

    void Note(const std::vector<std::string>& commands) {
        while (list.size() < commands.size())
            list.emplace_back(commands[list.size()], TMR_NowMs());
    }
    void Clear() { list.clear(); }
    const std::vector<Arrival>& List() const { return list; }

    // Of the `nth` such command.
    std::uint32_t Of(const std::string& command, int nth = 1) const {
        for (const auto& [line, atMs] : list) {
            if (line == command && --nth == 0)
                return atMs;
        }
        ADD_FAILURE() << command << " never arrived";
        return 0;
    }

private:
    std::vector<Arrival> list;
};
