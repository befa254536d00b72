#include "platform/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

void ByteStream::Reset(int descriptor, bool isSocket) {
    if (IsOpen())
        close(fd);
    fd = descriptor;
    socket = isSocket;
    next = end = 0;
}

int ByteStream::BytesInQueue() const {
    int queued = 0;
    if (!IsOpen() || ioctl(fd, FIONREAD, &queued) != 0)
        queued = 0;
    return end - next + queued;
}

std::uint8_t ByteStream::ReadByte() {
    if (next == end && IsOpen()) {
        next = 0;
        end = std::max(0, static_cast<int>(read(fd, buffer.data(), buffer.size())));
    }
    return next < end ? buffer[next++] : 0;
}

bool ByteStream::Write(std::string_view bytes) {
    constexpr int TimeoutMs = 200;
    while (IsOpen() && !bytes.empty()) {
        // A plain write to a socket whose peer has gone would end the program with SIGPIPE.
        const ssize_t written =
            socket ? send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) : write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(written);
            continue;
        }
        pollfd room{fd, POLLOUT, 0};
        if ((errno != EAGAIN && errno != EINTR) || poll(&room, 1, TimeoutMs) != 1 || room.revents != POLLOUT)
            break;
    }
    return bytes.empty();
}
