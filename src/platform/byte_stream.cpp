#include "platform/byte_stream.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

PLT_ReadableHandler readableHandler;
int activations = 0; // handlers under way; a notifier is not deleted inside its own signal

std::vector<ByteStream*>& Streams() {
    static std::vector<ByteStream*> streams;
    return streams;
}

void DeleteNotifier(QSocketNotifier*& notifier) {
    if (!notifier)
        return;
    notifier->setEnabled(false); // before its descriptor is closed
    if (activations > 0)
        notifier->deleteLater();
    else
        delete notifier;
    notifier = nullptr;
}

} // namespace

ByteStream::ByteStream() {
    Streams().push_back(this);
}

ByteStream::~ByteStream() {
    Reset();
    std::erase(Streams(), this);
}

void ByteStream::Reset(int descriptor, bool isSocket) {
    DeleteNotifier(watch);
    if (IsOpen())
        close(fd);
    fd = descriptor;
    socket = isSocket;
    failed = false;
    next = end = 0;
    Watch(readableHandler != nullptr);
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
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        // Nothing waiting is EAGAIN; an end of file is a terminal that has hung up or a peer that has closed.
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
            failed = true;
        end = std::max(0, static_cast<int>(count));
    }
    if (next == end)
        return 0;
    ++taken;
    return buffer[next++];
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

bool ByteStream::HasFailed() const {
    if (!IsOpen() || next != end)
        return false;
    if (failed)
        return true;
    // A terminal whose other end has gone reports POLLHUP (and its queue count fails); a closed peer, POLLRDHUP.
    pollfd state{fd, POLLIN | POLLRDHUP, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) != 0 &&
           BytesInQueue() == 0;
}

void ByteStream::Watch(bool on) {
    if (!on || !IsOpen()) {
        DeleteNotifier(watch);
        return;
    }
    if (watch)
        return;
    watch = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(watch, &QSocketNotifier::activated, [this] { OnReadable(); });
}

void ByteStream::Rearm() {
    if (watch)
        watch->setEnabled(true);
}

void ByteStream::OnReadable() {
    const std::uint64_t before = taken;
    ++activations;
    const bool ran = readableHandler && readableHandler();
    --activations;
    // The handler may have closed the stream, and with it the watch.
    if (watch && (!ran || HasFailed() || (taken == before && BytesInQueue() > 0)))
        watch->setEnabled(false);
}

void PLT_SetReadableHandler(PLT_ReadableHandler handler) {
    readableHandler = std::move(handler);
    for (ByteStream* stream : Streams())
        stream->Watch(readableHandler != nullptr);
}

void PLT_RearmReadable() {
    for (ByteStream* stream : Streams())
        stream->Rearm();
}
