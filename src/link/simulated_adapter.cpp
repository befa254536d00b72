#include "link/simulated_adapter.h"

#include "core/dialogs.h"
#include "core/fifo.h"
#include "core/text_utils.h"
#include "core/timers.h"

#include <map>
#include <optional>
#include <utility>

namespace {

constexpr std::uint32_t ReplyDelayMs = 80;

using ReplyTable = std::map<std::string, StringList, std::less<>>;

// clang-format off
constexpr std::pair<const char*, const char*> AdapterReplies[] = {
    {"ATZ", "ATZ\r\n\r\nELM327 v1.4a\r\n\r\n>"},
    {"ATWS", "ATZ\r\n\r\nELM327 v1.4a\r\n\r\n>"},
    {"STI", "ELM327 v1.4a\r\n>"},
    // As a real ELM327 answers: the self-test reads its version here.
    {"ATI", "ATI\r\nELM327 v1.4a\r\n\r\n>"},
    {"ATRV", "ATRV\r\n13.6V\r\n\r\n>"},
    {"ATE0", "ATE0\r\nOK\r\n>"},
    {"ATDPN", "A5\r>"},
};

constexpr const char* AcceptedCommands =
    "ATL0 ATPC ATS0 ATSP0 ATSP6 ATSP7 ATSP8 ATSP9 ATCAF0 ATCAF1 ATD0 ATD1 ATH0 ATH1";

// Service 01: the PID and its successive values. Both units give the same, except where unit 0x18 has its own.
constexpr struct {
    const char* pid;
    const char* values;
    const char* secondUnit = nullptr;
} CurrentData[] = {
    {"00", "BE3FF811"},
    {"01", "8233FF63", "0133FF63"},
    {"03", "0100 0200"},
    {"04", "12 19 28 32 36 3A"},
    {"05", "55 58 5B 5E 62 64"},
    {"06", "80 90 A5"},
    {"07", "52 48 40"},
    {"0B", "61 81 A1"},
    {"0C", "0AF0 2AF0 30FF 35F0 37F0 39FF"},
    {"0D", "05 09 35 37 42 50"},
    {"0E", "81 A1 C1"},
    {"0F", "35 37 39 3A 3D 40"},
    {"10", "0081 00A1 01C1"},
    {"11", "0A A1 C1"},
    {"12", "01 02 04"},
    {"13", "03", "00"},
    {"14", "5280"},
    {"15", "5200"},
    {"1C", "06"},
    {"20", "A0180001"},
    {"21", "0148"},
    {"23", "0148 0320 05FF"},
    {"2C", "00 24 42"},
    {"2D", "00 01 03"},
    {"40", "800C0000"},
    {"41", "00EE7878"},
    {"4D", "0152"},
    {"4E", "0352"},
};

// The other services: the request and the lines of its one reply.
constexpr std::pair<const char*, const char*> VehicleReplies[] = {
    {"020000", "86F1104200007E380000CC"},
    {"020200", "86F1104202000100CC"},
    {"020300", "86F1104203000200CC"},
    {"020400", "86F11042040005CC"},
    {"020500", "86F11042050067CC"},
    {"020600", "86F1104206009ACC"},
    {"020700", "86F11042070080CC"},
    {"020B00", "86F110420B0041CC"},
    {"020C00", "86F110420C001908CC"},
    {"020D00", "86F110420D000CCC"},
    {"020201", "86F1104202010110CC"},
    {"020301", "86F1104203010100CC"},
    {"020401", "86F11042040100CC"},
    {"020501", "86F11042050141CC"},
    {"020601", "86F11042060180CC"},
    {"020701", "86F11042070180CC"},
    {"020B01", "86F110420B0164CC"},
    {"020C01", "86F110420C010000CC"},
    {"020D01", "86F110420D0100CC"},
    {"03", "86F11043010001100000CC\r86F11843080100000000CC"},
    {"04", "86F110440422CC\r86F11844CC"},
    {"050001", "87F110450001C380000113"},
    {"050101", "87F11045010156CC"},
    {"050201", "87F11045020156CC"},
    {"050701", "87F11045070100004DCC"},
    {"050801", "87F110450801A660C9CC"},
    {"050901", "87F11045090107014BCC"},
    {"052001", "87F1104520010001C000CC"},
    {"053001", "87F110453001000016CC"},
    {"053101", "87F110453101010016CC"},
    {"053201", "87F1104532010E004BCC"},
    {"050002", "87F110450002C3000000CC"},
    {"050102", "87F11045010156CC"},
    {"050202", "87F11045020156CC"},
    {"050702", "87F11045070100004DCC"},
    {"050802", "87F110450801A660C9CC"},
    {"0600", "86F1104600FFC0000000CC"},
    {"0601", "86F110460105000200B6CC"},
    {"0602", "86F110460205000200B6CC"},
    {"07", "86F1104701360000CC\r86F1184708010000CC"},
    {"08000000000000", "83F1107F0811CC"}, // service not supported
    {"0900", "86F11049000155600000CC"},
    {"0902", "86F11049020100000057CC\r86F11049020246305558CC\r86F1104902035847414ACC\r86F11049020455395539CC\r"
             "86F11049020539393939CC"},
    {"0904", "86F11049040146313445CC\r86F11049040239303141CC\r86F11049040342202000CC\r86F11049040400000000CC"},
    {"0906", "86F11049060000F73ACC\r"},
    {"0908", "86F11049080100310045CC\r86F11049080200390076CC\r86F11049080301390276CC\r86F11049080400220000CC\r"
             "86F1104908050022005FCC\r86F11049080600310045CC\r86F11049080700390076CC\r86F11049080801390276CC\r"
             "86F11049080800220000CC\r86F1104908090022005FCC"},
    {"090A", "86F110490A0145434D00CC\r86F110490A022D456E67CC\r86F110490A03696E6543CC\r86F110490A046F6E7472CC\r"
             "86F110490A056F6C0000CC"},
    {"090B", "86F110490B0100310045CC\r86F110490B0200390076CC\r86F110490B0301390276CC\r86F110490B0400220000CC\r"
             "86F110490B050022005FCC\r86F110490B0600310045CC\r86F110490B0700390076CC\r86F110490B0801390276CC"},
    {"0A", "86F1104A00000000CC"},
    {"2100", "86F110210000000000CC"},
    {"2200", "86F110220000000000CC"},
};

constexpr const char* MonitorBlocks[] = {
    "09080102030405060708\r200707060504030201\r",
    "0908FF03030405160708\r200708060504030201\r",
    "0908FF03130405160708\r200709060504030201\r2208FFFFFFFFFFFFFF01\r",
};
// clang-format on

const ReplyTable& DEM_Table() {
    static const ReplyTable table = [] {
        ReplyTable rows;
        const auto add = [&](const std::string& request, const std::string& reply) {
            rows[request + '\r'].push_back(reply);
        };
        for (const auto& [request, reply] : AdapterReplies)
            add(request, reply);
        for (const std::string& request : UTL_SplitToList(AcceptedCommands, ' '))
            add(request, "OK\r>");
        for (const auto& [pid, values, secondUnit] : CurrentData) {
            const std::string head = std::string("41") + pid;
            for (const std::string& value : UTL_SplitToList(values, ' '))
                add(std::string("01") + pid,
                    "86F110" + head + value + "CC\r86F118" + head + (secondUnit ? secondUnit : value) + "CC\r>");
        }
        for (const auto& [request, lines] : VehicleReplies)
            add(request, std::string(lines) + "\r>");
        return rows;
    }();
    return table;
}

std::uint8_t buffer[512];
ByteFifo fifo;
std::map<const StringList*, std::size_t> repliesGiven;
std::optional<std::string> pendingReply;
TMR_Timer replyTimer;
bool monitorOn = false;
std::size_t monitorBlock = 0;

void Reply(const std::string& text) {
    pendingReply = text;
    TMR_Start(ReplyDelayMs, replyTimer);
}

void EmptyFifo() {
    EVQ_FifoInit(fifo, buffer, sizeof buffer);
}

void DEM_PushReply(const std::string& text) {
    for (const char byte : text) {
        if (!EVQ_FifoPush(fifo, byte)) {
            EmptyFifo();
            DLG_ShowOverflow("Error #345, FIFO is full!");
        }
    }
}

} // namespace

void DEM_Init() {
    DEM_Hangup();
    repliesGiven.clear();
    monitorBlock = 0;
}

void DEM_Hangup() {
    EmptyFifo();
    pendingReply.reset();
    monitorOn = false;
}

void DEM_WriteStr(std::string_view line) {
    if (line == "ATMA\r") {
        monitorOn = true;
    } else if (line.starts_with("ATCF") || line.starts_with("ATCM")) {
        Reply("OK\r>");
    } else if (std::exchange(monitorOn, false)) {
        Reply("STOP\r>");
    } else if (const auto row = DEM_Table().find(line); row != DEM_Table().end()) {
        const StringList& replies = row->second;
        Reply(replies[repliesGiven[&replies]++ % replies.size()]);
    } else if (!pendingReply) {
        Reply("NODATA\r>");
    }
}

void DEM_Step() {
    if (pendingReply && TMR_Expired(replyTimer))
        DEM_PushReply(*std::exchange(pendingReply, std::nullopt));
}

void DEM_MonitorTick() {
    if (!monitorOn)
        return;
    monitorBlock = (monitorBlock + 1) % std::size(MonitorBlocks);
    Reply(MonitorBlocks[monitorBlock]);
}

std::int32_t DEM_BytesAvailable() {
    return EVQ_FifoCount(fifo);
}

std::uint8_t DEM_ReadByte() {
    return EVQ_FifoPop(fifo);
}
