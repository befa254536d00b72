/*
 * Runs the serial, Wifi and USB discovery code against fake adapters that a test can script, fill
 * and hang up. The COM_ and WIFI_ functions are called directly where a port itself is tested, and
 * the LINK_ functions where the link mode decides which port a line goes to. All of them are free
 * functions with no handle, so the open port and the mode are state that the steps of a test
 * share. Opening a COM port is checked at once, while a Wifi connection is waited for with
 * RunUntil.
 */
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "link/obd_link.h"
#include "link/serial_port.h"
#include "link/usb_discovery.h"
#include "platform/serial_device.h"
#include "platform/usb_devices.h"
#include "support/app_fixture.h"

namespace {

struct Ports : AppFixture {
    static std::string Drain() {
        std::string bytes;
        // The count is taken once, so bytes that arrive during the loop are left for the next
        // call.
        for (int count = LINK_BytesAvailable(); count > 0; --count)
            bytes += static_cast<char>(LINK_ReadByte());
        return bytes;
    }
};

// Numbers run in blocks of 32 for each device family: 32 is ttyUSB31, 33 starts ttyACM and 65
// starts rfcomm. 0 and the empty path stand for no port, in both directions.
TEST_F(Ports, ComNumbersNameDevices) {
    const std::pair<std::uint16_t, const char*> cases[] = {{1, "/dev/ttyUSB0"},  {32, "/dev/ttyUSB31"},
                                                           {33, "/dev/ttyACM0"}, {65, "/dev/rfcomm0"},
                                                           {128, "/dev/ttyS31"}, {0, ""}};
    for (const auto& [port, path] : cases) {
        EXPECT_EQ(PLT_ComDevicePath(port), path);
        EXPECT_EQ(PLT_ComNumberOf(path), port);
    }
    // One past the last number gives no path, and a suffix that is not a number gives port 0.
    EXPECT_EQ(PLT_ComDevicePath(129), "");
    EXPECT_EQ(PLT_ComNumberOf("/dev/ttyUSBx"), 0);
}

TEST_F(Ports, ASerialPortCarriesBytesUnchangedBothWays) {
    SerialAdapter adapter(200);
    // These bytes reach the device before it is opened; COM_Open must drop them, or the first
    // reply would start with stale text.
    adapter.Send("left over");
    ASSERT_EQ(COM_Open(200, 38400), 0);
    EXPECT_EQ(COM_BytesAvailable(), 0);

    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after five characters.
    const std::string reply("A\r\n\x11\x13\0\xFF>", 8); // no line-end translation, no flow control
    adapter.script = [&](const std::string&) { return reply; };
    // Only the carriage return ends a command, so the line feed has to arrive inside it.
    COM_WriteString("AT\nZ\r");
    adapter.Serve();
    EXPECT_THAT(adapter.commands, ElementsAre("AT\nZ"));
    for (std::size_t i = 0; i < reply.size(); ++i) {
        EXPECT_EQ(COM_BytesAvailable(), std::ssize(reply) - i);
        // The cast makes 0xFF compare equal to the char in the string, whether or not char is
        // signed.
        EXPECT_EQ(static_cast<char>(COM_ReadByte()), reply[i]);
    }

    for (const std::uint32_t rate : {9600, 115200, 230400, 500000}) {
        COM_Close();
        // The second close finds the port already closed and must do no harm.
        COM_Close();
        ASSERT_EQ(COM_Open(200, rate), 0);
        EXPECT_EQ(adapter.Rate(), rate);
    }
}

TEST_F(Ports, WhatIsNoSerialPortDoesNotOpen) {
    SerialAdapter adapter;
    WriteFile(PathOf("file"), "data");
    // COM2 is pointed at a regular file and COM3 at a path that does not exist, so neither leads
    // to a serial device.
    qputenv("QUENVAR_COM2", PathOf("file").c_str());
    qputenv("QUENVAR_COM3", PathOf("missing").c_str());
    // The last two failing kinds are numbers outside the range and, on the adapter's own port 1, a
    // rate that is not supported.
    for (const auto& [port, rate] : {std::pair{2, 38400}, {3, 38400}, {0, 38400}, {999, 38400}, {1, 12345}}) {
        EXPECT_EQ(COM_Open(port, rate), 1) << port;
        COM_WriteString("ATZ\r");
        EXPECT_EQ(COM_BytesAvailable(), 0);
    }
    // The writes after the failed opens must not have reached the file.
    EXPECT_EQ(ReadFile(PathOf("file")), "data");
    // Environment variables belong to the process and would redirect these ports in later tests.
    qunsetenv("QUENVAR_COM2");
    qunsetenv("QUENVAR_COM3");
}

TEST_F(Ports, AWifiLinkIsDownOnceThePeerHasClosed) {
    WifiAdapter adapter;
    Attach(adapter);
    OBD_SetLinkType(LinkType::Wifi);
    ASSERT_EQ(LINK_OpenWifi("127.0.0.1", adapter.port), 0);
    ASSERT_TRUE(RunUntil(LINK_IsOpen));
    EXPECT_EQ(LINK_StatusText(), "LAN/Wifi Connected");

    LINK_WriteLine("ATRV\r");
    ASSERT_TRUE(RunUntil([] { return LINK_BytesAvailable() > 0; }));
    // The peer hangs up before the reply is read: bytes that have already arrived must stay
    // readable.
    adapter.HangUp();
    EXPECT_EQ(Drain(), "12.6V\r\r>");
    ASSERT_TRUE(RunUntil([] { return !LINK_IsOpen(); }));
    EXPECT_EQ(LINK_StatusText(), "LAN/Wifi : Not connected");
    LINK_WriteLine("ATRV\r"); // no SIGPIPE
}

TEST_F(Ports, APortHasFailedOnlyOnceItsFarEndHasGone) {
    SerialAdapter serial;
    ASSERT_EQ(COM_Open(1, 38400), 0);
    EXPECT_FALSE(COM_HasFailed());
    serial.HangUp();
    EXPECT_TRUE(COM_HasFailed());
    EXPECT_EQ(COM_BytesAvailable(), 0);
    COM_WriteString("ATZ\r");
    // Closing clears the failure, so a later open does not start out as failed.
    COM_Close();
    EXPECT_FALSE(COM_HasFailed());

    WIFI_Open("127.0.0.1", WifiAdapter().port);
    EXPECT_FALSE(RunUntil(WIFI_HasDropped, 200)); // refused is not dropped
    WifiAdapter wifi;
    Attach(wifi);
    WIFI_Open("127.0.0.1", wifi.port);
    ASSERT_TRUE(RunUntil(WIFI_IsOpen));
    RunTicks(1); // the adapter takes the connection
    EXPECT_FALSE(WIFI_HasDropped());
    wifi.HangUp();
    EXPECT_TRUE(WIFI_HasDropped());
    WIFI_Close();
    EXPECT_FALSE(WIFI_HasDropped());
}

TEST_F(Ports, ClosingReachesThePortAfterAChangeOfMode) {
    SerialAdapter adapter;
    // The port is opened in one mode and closed in another. If LINK_Close went by the current mode
    // alone, the COM port would stay open and the "OK" below would be waiting in it.
    ASSERT_EQ(LINK_OpenCom(1, 38400), 0);
    LINK_SetMode(LinkMode::Simulated);
    LINK_Close();
    adapter.Send("OK");
    EXPECT_EQ(COM_BytesAvailable(), 0);
}

TEST_F(Ports, ARefusedWifiConnectionNeverOpens) {
    // The temporary adapter is destroyed at the end of this statement, which leaves a port number
    // on which nothing listens.
    const std::uint16_t closedPort = WifiAdapter().port;
    WIFI_Open("127.0.0.1", closedPort);
    EXPECT_FALSE(RunUntil(WIFI_IsOpen, 500));
    // An address with three parts and a port above 65535 are turned down by the call itself, with
    // no waiting.
    EXPECT_EQ(WIFI_Open("127.0.0", 35000), 1);
    EXPECT_EQ(WIFI_Open("127.0.0.1", 70000), 1);
}

TEST_F(Ports, TheMultiplexerRoutesByModeAndTracesEveryLine) {
    SerialAdapter adapter;
    Attach(adapter);
    adapter.replies["ATDPN"] = "A6";
    const struct {
        LinkMode mode;
        const char* received;
        const char* status;
    } cases[] = {{LinkMode::Real, "A6\r\r>", " Connected 38400 bauds"},
                 {LinkMode::Terminal, "A6\r\r>", " Connected 38400 bauds"},
                 {LinkMode::Simulated, "A5\r>", "COM : Simulation"},
                 {LinkMode::Replay, "", "COM : REPLAY"}};
    ASSERT_TRUE(LOG_Open(false)); // not started, so the key is 0
    for (const auto& [mode, received, status] : cases) {
        LINK_SetMode(mode);
        EXPECT_EQ(LINK_OpenCom(1, 38400), 0);
        LINK_WriteLine("ATDPN\r");
        RunTicks(10);
        EXPECT_EQ(Drain(), received);
        // A leading space marks a status that follows the device path.
        EXPECT_EQ(LINK_StatusText(), status[0] == ' ' ? adapter.path + status : status);
        LINK_Close();
    }
    // Real and Terminal reach the adapter with one command each; Simulated and Replay send it
    // nothing.
    EXPECT_EQ(adapter.commands.size(), 2u);

    // The trace holds bytes in hex: 415444504E0D is "ATDPN" and its carriage return. Received text
    // is traced line by line, so "A6\r\r>" makes three records: 41360D, 0D for the empty line and
    // 3E for the prompt.
    const std::string open = "<FB,Established,1,38400><OR,415444504E0D>", close = "<FB,Aborted>";
    const std::string real = open + "<EY,41360D><EY,0D><EY,3E>" + close;
    std::string records;
    for (const std::string& record : SessionRecords())
        records += record;
    // In Replay the sent line is still traced, but no reply follows it.
    EXPECT_EQ(records, real + real + open + "<EY,41350D><EY,3E>" + close + open + close);
}

// The preferred port comes first if it was found, then the families in turn, each from its last
// port to its first: with 3 preferred, {1, 2}, {3, 4}, {5, 6} gives 3, 2, 1, 4, 6, 5. A preferred
// port that was not found is not added, and the list stops at 50 entries.
TEST_F(Ports, CandidatesStartWithThePreferredPort) {
    const struct {
        std::array<PortList, 3> families;
        std::uint16_t preferred;
        PortList order;
    } cases[] = {{{{{5}, {}, {7}}}, 7, {7, 5}},
                 {{{{3, 9}, {}, {}}}, 4, {9, 3}},
                 {{{{1, 2}, {3, 4}, {5, 6}}}, 3, {3, 2, 1, 4, 6, 5}},
                 {{}, 1, {}},
                 {{{PortList(50, 1), {}, {2}}}, 0, PortList(50, 1)}};
    for (const auto& [families, preferred, order] : cases)
        EXPECT_EQ(USB_OrderCandidates(families, preferred), order);
}

TEST_F(Ports, DiscoveryKnowsThreeChipFamilies) {
    ASSERT_TRUE(LOG_Open(false));
    PLT_OverrideUsbSerialDevices({{{0x067B, 0x2303, "/dev/ttyUSB6", "/sys/a", "pl2303"},
                                   {0x0403, 0x6001, "/dev/ttyUSB4", "/sys/b", "ftdi_sio"},
                                   {0x10C4, 0xEA60, "/dev/ttyUSB77", "/sys/c", "cp210x"},
                                   {0x2341, 0x0043, "/dev/ttyACM0", "/sys/d", "cdc_acm"}}});
    EXPECT_EQ(USB_ChipOfComPort(7), UsbChip::Prolific);
    EXPECT_EQ(USB_ChipOfComPort(33), UsbChip::None);
    // ttyUSB6 is COM7 and ttyUSB4 is COM5. ttyUSB77 lies beyond the numbered range, is logged as
    // COM0 and is no candidate; ttyACM0 has a number but no known chip.
    EXPECT_THAT(USB_AutoDetect(7), ElementsAre(7, 5));
    EXPECT_THAT(SessionRecords(),
                ElementsAre("<BL,/sys/b,DRIVER,ftdi_sio>", "<GK,/sys/b,DEVNAME,/dev/ttyUSB4,COM5>",
                            "<GK,/sys/c,DEVNAME,/dev/ttyUSB77,COM0>", "<GK,/sys/a,DEVNAME,/dev/ttyUSB6,COM7>",
                            "<LD,A USB driver in the FTDI family is installed.>",
                            "<LD,A USB driver in the Prolific family is installed.>"));

    // The override outlasts the call that set it, so it is lifted here. The real list may be
    // empty, and then the loop checks nothing.
    PLT_OverrideUsbSerialDevices(std::nullopt); // the real udev, with whatever this machine has
    for (const UsbSerialDevice& device : PLT_UsbSerialDevices())
        EXPECT_THAT(device.devicePath, StartsWith("/dev/"));
}

} // namespace
