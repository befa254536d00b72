// A TCP client that never blocks: the connection is made in the background and looked at when asked.
#pragma once

#include "platform/byte_stream.h"

#include <string>

class TcpSocket {
public:
    // False when the attempt cannot even start. The address is a dotted IPv4 address.
    bool Connect(const std::string& address, std::uint32_t port);
    void Close();
    // False while connecting, after a refusal, and once the peer has closed and all it sent has been read.
    bool IsConnected();
    // The connection was made and the peer has closed it since; Close and Connect forget it.
    bool HasDropped();

    int BytesInQueue() const { return stream.BytesInQueue(); }
    std::uint8_t ReadByte() { return stream.ReadByte(); }
    bool Send(std::string_view bytes) { return IsConnected() && stream.Write(bytes); }

private:
    ByteStream stream;
    bool established = false;
    bool dropped = false;
};
