// A scripted ELM327 at the far end of a real descriptor, so that the program's own serial and socket code runs. It is
// served by the test's ticks, not by a thread, and so answers the same way every time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The engine's ISO 15765-2 frames on 11-bit CAN (0x7E8, headers on, no blanks) of a reply given as its bytes' digits,
// from the service byte on: one single frame, or a first frame and its consecutive frames.
std::string CanReply(const std::string& message);

// An engine on 11-bit CAN at 500 kbaud with one stored code, P0133, and none pending, for the tests that connect to it.
inline const std::map<std::string, std::string> CanEngineWithOneCode{
    {"ATDPN", "A6"},
    {"0100", "7E8 06 41 00 BE 3F A8 13"},
    {"0120", "7E8 06 41 20 00 00 00 01"},
    {"0140", "7E8 06 41 40 00 00 00 00"},
    {"0101", "7E8 06 41 01 81 07 65 00"},
    {"03", "7E8 04 43 01 01 33"},
    {"07", "7E8 02 47 00"},
};

class FakeAdapter {
public:
    FakeAdapter() = default;
    FakeAdapter(const FakeAdapter&) = delete;
    FakeAdapter& operator=(const FakeAdapter&) = delete;
    virtual ~FakeAdapter();

    // Reads the commands that have arrived and answers them.
    virtual void Serve();
    // Returns when the bytes can be read at the program's end.
    virtual void Send(const std::string& bytes);

    // The reply's lines by command, "\r" between them; the prompt is added. Without an entry an AT command gets "OK",
    // a vehicle request "NO DATA" and anything else "?".
    std::map<std::string, std::string> replies{
        {"ATZ", "\r\rELM327 v1.4b"}, {"ATWS", "\r\rELM327 v1.4b"}, {"ATI", "ELM327 v1.4b"}, {"ATRV", "12.6V"}};
    // Asked first. It gives the exact bytes to send (none for silence), or nothing for the usual answer.
    std::function<std::optional<std::string>(const std::string& command)> script;
    bool silent = false;
    bool echo = false;
    int promptDelayTicks = 0;

    std::vector<std::string> commands; // as received, without their carriage returns

protected:
    int fd = -1;

private:
    void Answer(const std::string& command);

    std::string partial;
    int ticksToPrompt = 0;
};

// On a pseudo-terminal that is COM port `port` while it lives.
class SerialAdapter final : public FakeAdapter {
public:
    explicit SerialAdapter(std::uint16_t port = 1);
    ~SerialAdapter() override;

    void Send(const std::string& bytes) override;
    // As an unplugged adapter: the terminal's master side closes, and the program's end hangs up.
    void HangUp();
    // Plugged in again after a hang-up: a new terminal, which the same COM port now names. What the adapter answers
    // stays; what it received is forgotten.
    void Replug();
    std::uint32_t Rate() const; // as the program has set it
    std::string path;

private:
    std::string variable;
    int programEnd = -1; // keeps the terminal alive while the program has it closed
};

// On a TCP port of 127.0.0.1.
class WifiAdapter final : public FakeAdapter {
public:
    WifiAdapter();
    ~WifiAdapter() override;

    void Serve() override;
    void HangUp();
    std::uint16_t port = 0;

private:
    int listener = -1;
};
