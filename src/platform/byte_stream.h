// A non-blocking file descriptor that is read byte by byte without a system call for each.
//
// While a readable handler is installed, the descriptor of every open stream is watched by the GUI thread's event loop,
// and the handler runs as soon as bytes arrive or the far end hangs up. A watch whose activation left bytes unread, or
// whose descriptor has hung up, is put to sleep until PLT_RearmReadable, so a dead or unread descriptor can never keep
// the event loop spinning.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

class QSocketNotifier;

class ByteStream {
public:
    ByteStream();
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;
    ~ByteStream();

    // Closes the descriptor it had and takes this one over.
    void Reset(int descriptor = -1, bool isSocket = false);
    int Descriptor() const { return fd; }
    bool IsOpen() const { return fd >= 0; }

    int BytesInQueue() const;
    // 0 when nothing waits.
    std::uint8_t ReadByte();
    // Gives up when the far end takes nothing for 200 ms.
    bool Write(std::string_view bytes);
    // The far end has hung up, or the descriptor has failed, and everything it delivered has been read.
    bool HasFailed() const;

    // For the readable watch.
    void Watch(bool on);
    void Rearm();

private:
    void OnReadable();

    int fd = -1;
    bool socket = false;
    bool failed = false;
    std::array<std::uint8_t, 4096> buffer{};
    int next = 0;
    int end = 0;
    std::uint64_t taken = 0; // bytes handed out, to tell whether an activation read anything
    QSocketNotifier* watch = nullptr;
};

// Runs on the GUI thread when a watched descriptor is readable; false when it could not read now. An empty handler
// stops every watch. Only with a Qt application.
using PLT_ReadableHandler = std::function<bool()>;
void PLT_SetReadableHandler(PLT_ReadableHandler handler);
// Wakes the watches that were put to sleep.
void PLT_RearmReadable();
