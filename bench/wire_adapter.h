// The far end of a pseudo-terminal, as an ELM327 on a serial line: each command line is answered after the wire time
// of its bytes, then the ECU's latency (vehicle requests only), then the wire time of the reply, at 10 bits a byte
// (8N1). The reply comes in one piece at the end of that time rather than byte by byte, which the program cannot tell
// apart, since it acts on the prompt. A thread of its own serves it, so the program's thread is measured alone.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

class WireAdapter {
public:
    using Clock = std::chrono::steady_clock;
    // The reply's lines to a command line (without its carriage return); the prompt is added.
    using Replies = std::function<std::string(const std::string& command)>;

    WireAdapter(int fd, std::uint32_t baud, int latencyMs, Replies replies)
        : fd(fd), baud(baud), latency(std::chrono::milliseconds(latencyMs)), replies(std::move(replies)),
          thread([this] { Run(); }) {}
    ~WireAdapter() {
        stop = true;
        thread.join();
    }

    static Clock::duration WireTime(std::size_t bytes, std::uint32_t baud) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(bytes) * BitsPerByte / baud));
    }

    // Vehicle requests answered.
    std::atomic<int> answered = 0;
    // From each vehicle reply's prompt to the program's next request: the program's own share of the cycle.
    std::atomic<std::int64_t> turnaroundUs = 0;
    std::atomic<int> turnarounds = 0;

private:
    static constexpr int BitsPerByte = 10;

    void Run() {
        std::string line;
        while (!stop) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 5) <= 0)
                continue;
            char bytes[64];
            const ssize_t count = read(fd, bytes, sizeof bytes);
            const Clock::time_point arrived = Clock::now();
            if (lastReply && count > 0 && line.empty() && bytes[0] != 'A') {
                turnaroundUs += std::chrono::duration_cast<std::chrono::microseconds>(arrived - *lastReply).count();
                ++turnarounds;
            }
            for (ssize_t i = 0; i < count; ++i) {
                line += bytes[i];
                if (bytes[i] != '\r')
                    continue;
                const std::string command = line.substr(0, line.size() - 1);
                const std::string reply = replies(command) + "\r\r>";
                const bool vehicle = !command.starts_with("AT");
                std::this_thread::sleep_until(arrived + WireTime(line.size(), baud) +
                                              (vehicle ? latency : Clock::duration{}) + WireTime(reply.size(), baud));
                if (write(fd, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
                    return;
                answered += vehicle ? 1 : 0;
                lastReply = vehicle ? std::optional(Clock::now()) : std::nullopt;
                line.clear();
            }
        }
    }

    int fd;
    std::uint32_t baud;
    Clock::duration latency;
    Replies replies;
    std::optional<Clock::time_point> lastReply;
    std::atomic<bool> stop = false;
    std::thread thread;
};

// The program's own event loop, for that long.
inline void BENCH_RunEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
