// A non-blocking file descriptor that is read byte by byte without a system call for each.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class ByteStream {
public:
    ByteStream() = default;
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;
    ~ByteStream() { Reset(); }

    // Closes the descriptor it had and takes this one over.
    void Reset(int descriptor = -1, bool isSocket = false);
    int Descriptor() const { return fd; }
    bool IsOpen() const { return fd >= 0; }

    int BytesInQueue() const;
    // 0 when nothing waits.
    std::uint8_t ReadByte();
    // Gives up when the far end takes nothing for 200 ms.
    bool Write(std::string_view bytes);

private:
    int fd = -1;
    bool socket = false;
    std::array<std::uint8_t, 4096> buffer{};
    int next = 0;
    int end = 0;
};
