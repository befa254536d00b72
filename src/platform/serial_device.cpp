/*
 * Maps COM numbers to device paths and back, and opens such a path as a raw serial line. OpenPort
 * closes the old port first, turns the rate into a termios speed, opens the device and configures
 * it, and only then claims it for exclusive use. An unlisted rate, a failed open or a failed setup
 * leaves the port closed.
 */
#include "platform/serial_device.h"

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

constexpr const char* DeviceFamilies[] = {"/dev/ttyUSB", "/dev/ttyACM", "/dev/rfcomm", "/dev/ttyS"};
constexpr int PortsPerFamily = 32;

std::optional<speed_t> SpeedOf(std::uint32_t rate) {
    constexpr std::pair<std::uint32_t, speed_t> Speeds[] = {{4800, B4800},     {9600, B9600},     {19200, B19200},
                                                            {38400, B38400},   {57600, B57600},   {115200, B115200},
                                                            {230400, B230400}, {460800, B460800}, {500000, B500000}};
    for (const auto& [known, speed] : Speeds) {
        if (known == rate)
            return speed;
    }
    return std::nullopt;
}

bool Configure(int fd, speed_t speed) {
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return false;
    cfmakeraw(&line);
    // CLOCAL makes the line ignore the modem's carrier signal, and CREAD switches the receiver on.
    line.c_cflag = (line.c_cflag & ~(CSTOPB | CRTSCTS)) | CLOCAL | CREAD;
    line.c_iflag &= ~(IXOFF | IXANY | INPCK);
    return cfsetspeed(&line, speed) == 0 && tcsetattr(fd, TCSANOW, &line) == 0;
}

} // namespace

std::string PLT_ComDevicePath(std::uint16_t port) {
    if (const char* path = std::getenv(("QUENVAR_COM" + std::to_string(port)).c_str()); path && *path)
        return path;
    if (port < 1 || port > PortsPerFamily * std::size(DeviceFamilies))
        return {};
    // Port 40 gives index 39: 39 / 32 = 1 picks "/dev/ttyACM" and 39 % 32 = 7 the unit, so
    // "/dev/ttyACM7".
    return DeviceFamilies[(port - 1) / PortsPerFamily] + std::to_string((port - 1) % PortsPerFamily);
}

std::uint16_t PLT_ComNumberOf(const std::string& devicePath) {
    // Asks PLT_ComDevicePath for each number, so names from the environment count too, even above
    // 128, and the lowest matching number wins. An empty path is kept out because it would match
    // the first number that names no device.
    for (std::uint16_t port = 1; port <= 255 && !devicePath.empty(); ++port) {
        if (PLT_ComDevicePath(port) == devicePath)
            return port;
    }
    return 0;
}

bool com::OpenPort(std::uint16_t port, std::uint32_t rate) {
    ClosePort();
    const auto speed = SpeedOf(rate);
    if (!speed)
        return false;
    stream.Reset(open(PLT_ComDevicePath(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    const int fd = stream.Descriptor();
    if (!stream.IsOpen() || !Configure(fd, *speed)) {
        stream.Reset();
        return false;
    }
    ioctl(fd, TIOCEXCL);
    tcflush(fd, TCIFLUSH); // output that is still on its way from before a reopen must arrive
    const int modemLines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &modemLines); // a pseudo-terminal has none, which is no failure
    return true;
}

void com::ClosePort() {
    if (stream.IsOpen())
        ioctl(stream.Descriptor(), TIOCNXCL); // a pseudo-terminal would stay exclusive after the close
    stream.Reset();
}
