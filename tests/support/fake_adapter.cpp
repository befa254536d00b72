/*
 * Plays the far end of the link. Serve collects bytes into commands ended by a carriage return,
 * Answer picks the reply, and Send writes it to the descriptor; the serial and Wifi adapters
 * differ in how they get that descriptor. Serve has to be called again and again, as it never
 * waits for input.
 */
#include "support/fake_adapter.h"

#include "core/hex_utils.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Takes hex text, two characters a byte, and frames it as ISO-TP. Up to 7 bytes fit one frame; 20
// bytes become a first frame with 6 and two more with 7 each, numbered 1 and 2. After 15 the
// number wraps to 0, and a short last frame is not padded.
std::string CanReply(const std::string& message) {
    const std::size_t bytes = message.size() / 2;
    if (bytes <= 7)
        return "7E8" + HEX_ByteToChars(static_cast<std::uint8_t>(bytes)) + message;
    std::string lines = "7E81" + HEX_FromU32(static_cast<std::uint32_t>(bytes), 3) + message.substr(0, 12);
    std::uint8_t sequence = 1;
    for (std::size_t at = 12; at < message.size(); at += 14, ++sequence)
        lines += "\r7E82" + HEX_FromU32(sequence % 16, 1) + message.substr(at, 14);
    return lines;
}

namespace {

void Require(bool succeeded, const char* what) {
    if (!succeeded)
        throw std::runtime_error(what);
}

} // namespace

FakeAdapter::~FakeAdapter() {
    close(fd);
}

void FakeAdapter::Serve() {
    // Counted before reading, so a delay of 3 set by an answer below ends on the third later call.
    if (ticksToPrompt > 0 && --ticksToPrompt == 0)
        Send(">");
    // The descriptor does not block: the loop ends when no byte is waiting, or at once after a
    // hang-up. An unfinished command stays in partial for the next call.
    for (char byte; read(fd, &byte, 1) == 1;) {
        if (byte == '\r')
            Answer(commands.emplace_back(std::exchange(partial, {})));
        else
            partial += byte;
    }
}

void FakeAdapter::Answer(const std::string& command) {
    if (silent)
        return;
    if (echo)
        Send(command + '\r');
    // The script comes before replies, and its bytes go out unchanged, so it must supply its own
    // prompt. An empty string sends nothing, while nullopt falls through to the usual answer.
    if (const auto bytes = script ? script(command) : std::nullopt) {
        Send(*bytes);
        return;
    }
    const auto reply = replies.find(command);
    // Without an entry in replies, "ATH1" gets "OK", "0100" gets "NO DATA" and text that is
    // neither gets "?".
    const char* usual = command.starts_with("AT") ? "OK" : UTL_IsHexText(command) ? "NO DATA" : "?";
    ticksToPrompt = promptDelayTicks;
    Send((reply != replies.end() ? reply->second : usual) + (ticksToPrompt > 0 ? "\r\r" : "\r\r>"));
}

void FakeAdapter::Send(const std::string& bytes) {
    // A partial write counts as a failure too.
    Require(write(fd, bytes.data(), bytes.size()) == std::ssize(bytes), "the fake adapter cannot write");
}

SerialAdapter::SerialAdapter(std::uint16_t port) : variable("QUENVAR_COM" + std::to_string(port)) {
    Replug();
}

void SerialAdapter::Replug() {
    close(std::exchange(fd, -1));
    close(std::exchange(programEnd, -1));
    commands.clear();
    fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    Require(fd >= 0 && grantpt(fd) == 0 && unlockpt(fd) == 0, "no pseudo-terminal");
    path = ptsname(fd);
    // Kept open beside the program's own handle, so that the queue and the line settings can be
    // read here whether or not the program has the port open.
    programEnd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios line{};
    tcgetattr(programEnd, &line);
    // With ECHO the terminal would return the adapter's own replies to it as commands; with ICANON
    // it would hold them back until a line end.
    line.c_lflag &= ~(ECHO | ICANON); // for what is sent before the program has set the line up
    tcsetattr(programEnd, TCSANOW, &line);
    setenv(variable.c_str(), path.c_str(), 1);
}

SerialAdapter::~SerialAdapter() {
    unsetenv(variable.c_str());
    close(programEnd);
}

// A kernel worker moves the bytes across, and the manual clock must not run away from it.
void SerialAdapter::Send(const std::string& bytes) {
    constexpr int TerminalCapacity = 4095;
    const auto queued = [this] {
        int count = 0;
        ioctl(programEnd, FIONREAD, &count);
        return count;
    };
    // With 10 bytes queued and 20 sent, it waits for 30. Without the cap, a total above the
    // capacity could never be reached and would use up the whole wait.
    const int expected = std::min(queued() + static_cast<int>(bytes.size()), TerminalCapacity);
    FakeAdapter::Send(bytes);
    // Real time, since the manual clock stands still during this loop. After five seconds it goes
    // on without failing.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (queued() < expected && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
}

void SerialAdapter::HangUp() {
    // The program's end and the variable stay until Replug makes a new pair.
    close(std::exchange(fd, -1));
}

std::uint32_t SerialAdapter::Rate() const {
    termios line{};
    tcgetattr(programEnd, &line);
    // The speed constants are codes, not rates, hence the table. A speed outside it makes at()
    // throw.
    const std::map<speed_t, std::uint32_t> rates{
        {B9600, 9600}, {B38400, 38400}, {B115200, 115200}, {B230400, 230400}, {B500000, 500000}};
    return rates.at(cfgetospeed(&line));
}

WifiAdapter::WifiAdapter() : listener(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    Require(bind(listener, generic, size) == 0 && listen(listener, 1) == 0 &&
                getsockname(listener, generic, &size) == 0,
            "no loopback port");
    port = ntohs(address.sin_port);
}

WifiAdapter::~WifiAdapter() {
    close(listener);
}

void WifiAdapter::Serve() {
    if (const int accepted = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK); accepted >= 0) {
        // A new connection replaces the previous one, so the program can reconnect after a hang-up
        // while the listener stays open.
        close(std::exchange(fd, accepted));
        const int on = 1;
        // Sends small replies at once instead of letting TCP hold them back to join them.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    FakeAdapter::Serve();
}

void WifiAdapter::HangUp() {
    close(std::exchange(fd, -1));
}
