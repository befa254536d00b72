/*
 * Starts a connection without waiting for it and learns the outcome by polling: IsConnected both
 * reports and updates the state, and HasDropped calls it first so that its answer is current.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/tcp.h>
#include <poll.h>

bool TcpSocket::Connect(const std::string& address, std::uint32_t port) {
    Close();
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    if (port < 1 || port > 65535 || inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1)
        return false;

    stream.Reset(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), true);
    const int on = 1; // commands are a few bytes each and must not wait for more
    setsockopt(stream.Descriptor(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(stream.Descriptor(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 &&
        errno != EINPROGRESS)
        Close();
    return stream.IsOpen();
}

void TcpSocket::Close() {
    stream.Reset();
    established = dropped = false;
}

bool TcpSocket::IsConnected() {
    pollfd state{stream.Descriptor(), POLLOUT | POLLRDHUP, 0};
    // With a zero timeout, poll returns 0 while the connection is still being made, so the answer
    // is false and the socket stays open for the next call.
    if (!stream.IsOpen() || poll(&state, 1, 0) != 1)
        return false;
    if (stream.HasFailed()) {
        // Read before Close, which clears both flags; for the same reason dropped is set only
        // after it.
        const bool lost = established;
        Close();
        dropped = lost; // a refused connection is no dropped one
        return false;
    }
    established = true;
    return true;
}

bool TcpSocket::HasDropped() {
    IsConnected();
    return dropped;
}
