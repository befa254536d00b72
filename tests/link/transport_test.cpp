/*
 * Checks the command transport against a scripted serial adapter: which line a command sends, how
 * long it waits, what ends it and which records remain. A test typically sets the adapter's script
 * or replies, sends a command, lets the ticks run and compares the lines sent, the events seen and
 * the parsed responses. Lines and events pile up in the fixture, so they are taken out between
 * cases. The Addressing group goes on to sequences of several commands, where the header set for
 * one request stays in force for the next.
 */
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/timers.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"

namespace {

using namespace std::string_literals;

struct Transport : AppFixture {
    // The link is opened in the constructor's body, when the adapter member already exists
    // although it is declared last.
    Transport() { OpenLink(adapter); }

    // The events of whatever has been started, once all is quiet.
    std::vector<EventCode> Outcome() {
        // 1200 ticks are 12 s, more than the longest time-out in the command table below, 10 s, so
        // what was sent has been answered or given up by then.
        RunTicks(1200);
        return TakeSeenEvents();
    }

    void AnswerWith(const std::string& bytes) {
        // The bytes are captured by value because the script outlives this call. It ignores the
        // command it is given, so repeated commands and the stop command get the same reply.
        adapter.script = [bytes](const std::string&) { return bytes; };
    }

    // Joins the records into one string, with the header in three hex digits and a space after
    // each record: 1AF8 from unit 10 hex reads "010:1AF8 ". Without records the string is empty.
    static std::string Data() {
        std::string text;
        for (const EcuResponse& response : OBD_Responses())
            text += HEX_FromU32(response.header, 3) + ':' + response.data + ' ';
        return text;
    }

    StringList TakeCommands() { return std::exchange(adapter.commands, {}); }

    SerialAdapter adapter;
};

TEST_F(Transport, EveryCommandGoesOutAsItsLineAndTimesOutOnce) {
    // clang-format off
    const struct {
        std::uint32_t id;
        const char* line;
        // Zero marks a command that waits for nothing: the transport is idle again at once, and no
        // event follows.
        std::uint32_t timeoutMs = 500;
        // Null picks a call without an argument. An empty string is still passed on as one:
        // command 22 accepts it and sends a bare ATWM.
        const char* argument = nullptr;
    } cases[] = {
        {2, "ATZ", 3000}, {3, "ATWS", 3000}, {4, "ATI"}, {5, "STI"}, {6, "ATRV", 1500}, {7, "ATDPN", 1000},
        {8, "ATE0"}, {9, "ATL0"}, {10, "ATS0"}, {11, "AT@2", 800}, {12, "AT@3ABCDEFGHIJKL", 800, "ABCDEFGHIJKL"},
        {13, "ATPP0CSV23", 800}, {14, "ATPP0CON", 800}, {15, "ATD", 1500}, {16, "ATBRD23", 750},
        {17, "ATSP6", 1000, "6"}, {18, "ATPC"}, {19, "ATCP18", 500, "18"}, {20, "ATSH8110F1", 500, "8110F1"},
        {20, "ATSH7E0", 500, "7E0"}, {21, "ATSH7E1", 500, "7E1"}, {22, "ATWM", 500, ""},
        {22, "ATWM8110F13E0102", 500, "8110F13E0102"}, {23, "ATSW92", 500, "92"}, {24, "ATH1"}, {25, "ATH0"},
        {26, "ATSTFF", 500, "FF"}, {27, "ATAL"}, {28, "ATCAF1"}, {29, "ATCAF0"}, {30, "ATD1"}, {31, "ATD0"},
        {32, "ATCFC1"}, {33, "ATCFC0"}, {34, "ATKW1"}, {35, "ATKW0"}, {36, "ATBI"}, {37, "ATSI", 4000},
        {38, "ATFI", 1500}, {39, "ATIB96", 500, "96"}, {40, "ATIIA7A", 500, "7A"}, {42, "ATCF7E8", 500, "7E8"},
        {43, "ATCF18DAF110", 500, "18DAF110"}, {44, "ATCM7FF", 500, "7FF"}, {45, "ATCM1FFFFFFF", 500, "1FFFFFFF"},
        {46, "ATCRA7E8", 500, "7E8"}, {47, "ATCRA18DAF110", 500, "18DAF110"}, {48, "ATFCSH760", 500, "760"},
        {48, "ATFCSH18DA10F1", 500, "18DA10F1"}, {49, "ATFCSD30", 500, "30"}, {49, "ATFCSD3000000102", 500, "3000000102"},
        {50, "ATFCSM1", 500, "1"}, {51, "ATCEA12", 500, "12"}, {52, "ATCEA"}, {53, "ATPBC001", 500, "C001"},
        {54, "ATDM1"}, {55, "ATJE"}, {56, "ATJS"}, {57, "ATMPFECA", 500, "FECA"}, {57, "ATMP00FECA", 500, "00FECA"},
        {58, "stop", 1000}, {59, "0100", 6000}, {60, "", 10000}, {64, "010C0D", 1500, "0C0D"},
        {65, "2101", 1500, "2101"}, {61, "21", 2500}, {1, "stop", 0}, {41, "ATMA", 0},
    };
    // clang-format on
    adapter.silent = true;
    for (const auto& [id, line, timeoutMs, argument] : cases) {
        SCOPED_TRACE(id);
        // These go out with a callback, and an empty one will do. Without it the command is
        // refused, as the next test shows for 2.
        const bool withCallback = (id >= 2 && id <= 7) || id == 11;
        const std::uint32_t start = TMR_NowMs();
        ASSERT_EQ(argument       ? OBD_SendCmdWithArg(id, argument)
                  : withCallback ? OBD_SendCmdWithCallback(id, {})
                                 : OBD_SendCmd(id),
                  SendResult::Sent);
        ASSERT_TRUE(RunUntil([] { return OBD_TransportState() == TransportState::Idle; }));
        EXPECT_EQ(TMR_NowMs() - start, timeoutMs);
        // An event is taken on a tick after it was posted, so a few ticks pass before the lists
        // are compared.
        RunTicks(3);
        EXPECT_THAT(TakeCommands(), ElementsAre(line));
        EXPECT_EQ(TakeSeenEvents(), std::vector<EventCode>(timeoutMs ? 1 : 0, EV_Failure));
    }
}

TEST_F(Transport, WhatDoesNotFitIsNotSent) {
    // Id 2 wants a callback, and 17 and 65 want an argument; the other ids do not occur in the
    // table above.
    for (const std::uint32_t id : {0, 2, 17, 62, 63, 65, 66, 9999})
        EXPECT_EQ(OBD_SendCmd(id), SendResult::NotSendable) << id;
    // Command 20 takes three or six digits but not 4, and 49 takes two or ten but not 1 or 11.
    // Command 8 has no argument at all, so even an empty one is refused.
    for (const auto& [id, length] :
         {std::pair{20, 4}, {17, 0}, {49, 1}, {49, 11}, {64, 16}, {65, 0}, {65, 18}, {65, 49}, {8, 0}})
        EXPECT_EQ(OBD_SendCmdWithArg(id, std::string(length, '1')), SendResult::NotSendable) << id;
    EXPECT_EQ(OBD_SendCmdWithCallback(CMD_ATE0, {}), SendResult::NotSendable);
    EXPECT_THAT(Outcome(), IsEmpty());
    // A closed link refuses as well, and the command ends at once: nothing could ever answer it.
    OBD_SetTransportState(TransportState::Closed);
    // The refusals above post nothing, but this one also posts EV_Failure, so a task that waits
    // for an event after sending can go on.
    EXPECT_EQ(OBD_SendCmd(CMD_ATE0), SendResult::Busy);
    EXPECT_THAT(Outcome(), ElementsAre(EV_Failure));
    EXPECT_THAT(adapter.commands, IsEmpty());
}

TEST_F(Transport, AdapterRepliesCompleteTheirCommands) {
    const struct {
        ElmCommand id;
        // A std::string, because the first case begins with two NULs, which a plain character
        // pointer would take for the end.
        std::string bytes;
        const char* accepted; // null: the command times out
        // 2 marks a voltage that is asked for again: 9.0V, 16.0V and --.-V are, 12,3V is not. The
        // second reading is accepted as it stands, and the callback gets the text once.
        std::size_t sends = 1;
    } cases[] = {
        {CMD_ATZ, "\0\0ATZ\r\xFC\r\n\rELM327 v1.5\r\n\r\n>"s, "ELM327v1.5"},
        {CMD_ATWS, "OBDII to RS232\r>", "OBDIItoRS232"},
        {CMD_ATZ, "ATZ\n\nELM327 v1.5\n\n>", "ELM327v1.5"}, // lines ended by a line feed alone
        {CMD_ATE0, "ATE0\nOK\n>", ""},
        {CMD_ATE0, "ATE0\n\rOK\r\n\n>", ""},
        {CMD_ATZ, "OK\r>", nullptr},
        {CMD_STI, "?\r\r>", nullptr},
        {CMD_STI, "STI\rSTN1110 v4\r\r>", "STN1110v4"},
        {CMD_ATRV, "12,3V\r>", "12,3V"},
        {CMD_ATRV, "9.0V\r>", "9.0V", 2},
        {CMD_ATRV, "16.0V\r>", "16.0V", 2},
        {CMD_ATRV, "--.-V\r>", "--.-V", 2},
        {CMD_ATE0, "ATE0\rOK\r\r>", ""},
        {CMD_ATE0, "NOT OK\r>", nullptr},
        {CMD_ATE0, "OK\r", nullptr},
        {CMD_ATE0, "\r>", nullptr},
        {CMD_ATSI, "BUS INIT: ...OK\r\r>", ""},
        {CMD_SearchProtocol, "SEARCHING...\r7E8 06 41 00 BE 3F A8 13 \r\r>", ""},
        {CMD_SearchProtocol, "SEARCHING...\rUNABLE TO CONNECT\r\r>", nullptr},
    };
    for (const auto& [id, bytes, accepted, sends] : cases) {
        SCOPED_TRACE(bytes);
        std::string line;
        AnswerWith(bytes);
        // A command that refuses the plain send is sent with a callback instead. For the others
        // line stays empty, which is why their accepted text is empty too.
        if (OBD_SendCmd(id) == SendResult::NotSendable)
            OBD_SendCmdWithCallback(id, [&](const std::string& text) { line += text; });
        EXPECT_THAT(Outcome(), ElementsAre(accepted ? EV_Reply : EV_Failure));
        EXPECT_EQ(line, accepted ? accepted : "");
        EXPECT_EQ(TakeCommands().size(), sends);
    }
    // The type is Elm327 at the end although an STI reply in between named an STN1110.
    EXPECT_EQ(ELM_AdapterType(), AdapterType::Elm327);

    // An A before the digit is skipped: A6 gives 6. AB and a lone A give 5; the cases before them
    // left 7 and 3, so this 5 comes from the reply and is no leftover.
    for (const auto& [reply, protocol] : {std::pair{"A6", 6u}, {"7", 7u}, {"AB", 5u}, {"ATDPN\rA3", 3u}, {"A", 5u}}) {
        AnswerWith(reply + "\r>"s);
        Exchange(CMD_ATDPN);
        EXPECT_EQ(OBD_Protocol(), protocol) << reply;
    }
    // A clone's words are no protocol: the command runs out its time, and the protocol stays as it was.
    TakeSeenEvents();
    TakeCommands();
    for (const char* reply : {"NODATA", "STOPPED", "6A"}) {
        AnswerWith(reply + "\r>"s);
        OBD_SendCmdWithCallback(CMD_ATDPN, {});
        EXPECT_THAT(Outcome(), ElementsAre(EV_Failure)) << reply;
        EXPECT_EQ(OBD_Protocol(), 5u) << reply;
        TakeCommands();
    }
}

TEST_F(Transport, RealAdaptersRepliesBecomeRecords) {
    const struct {
        ObdProtocol protocol;
        // The pieces in which the reply arrives. A piece may end inside a byte, as "7E8 04 4"
        // does, or inside a line end, and the records must come out the same.
        StringList reads;
        // In 84 F1 10 41 0C 1A F8 E4 the sender is 10, 41 0C repeats service and PID, 1A F8 is the
        // value and E4 is the checksum, the sum of the bytes before it modulo 256. That leaves
        // 010:1AF8.
        const char* data; // null: the adapter's own words, which hold no value
        EventCode end = EV_Reply;
    } cases[] = {
        {6, {"010C\r7E8 04 41 0C 1A F8 \r\n\r\n>"}, "7E8:1AF8 "},
        {6, {"010C\n7E8 04 41 0C 1A F8\n7E9 04 41 0C 00 00\n\n>"}, "7E8:1AF8 7E9:0000 "},
        {6, {"7E8 04 41 0C 1A F8\r", "\n7E9 04 41 0C 00 00\r\n", "\n>"}, "7E8:1AF8 7E9:0000 "},
        {6, {"\0\0"s + "7E8 04 4", "1 0C 1A F8\r7E9 0", "4 41 0C 00 00\r", "\r", "", "", ">"}, "7E8:1AF8 7E9:0000 "},
        {6, {"SEARCHING...\r", "7E804410C1AF8\r\r>"}, "7E8:1AF8 "},
        {5, {"BUS INIT: ", "...", "OK\r84 F1 10 41 0C 1A F8 E4\r\r>"}, "010:1AF8 "},
        {2, {"...48 6B 1A 41 0C 1A F8 10\r\r>"}, "01A:1AF8 "},
        {6, {"SEARCHING...\r", "...7E8 04 41 0C 1A F8\r.\r\r>"}, "7E8:1AF8 "},
        {6, {"7e8 04 41 0c 1a f8 \r7e9 04 41 0c 0b 0d\r\r>"}, "7E8:1AF8 7E9:0B0D "},
        {5, {std::string(3000, 'A') + "\r>"}, "", EV_Failure}, // no answer to 010C: it is waited for in vain
        {6, {"NO DATA\r\r>"}, nullptr},
        {5, {"NODATA\r>"}, nullptr},
    };
    for (const auto& [protocol, reads, data, end] : cases) {
        SCOPED_TRACE(reads.front().substr(0, 30));
        // The adapter answers while the protocol is set up and is then silenced, so the request
        // gets nothing but the pieces sent by hand below.
        adapter.silent = false;
        UseProtocol(adapter, protocol);
        adapter.silent = true;
        ASSERT_EQ(OBD_Request(1, 0x0C), SendResult::Sent);
        for (const std::string& bytes : reads) {
            // Checked before the next piece is sent, so it shows that the pieces so far have not
            // ended the command: that takes the prompt.
            EXPECT_THAT(TakeSeenEvents(), IsEmpty());
            adapter.Send(bytes);
            RunTicks(5);
        }
        EXPECT_THAT(Outcome(), ElementsAre(end));
        if (data)
            EXPECT_EQ(Data(), data);
        else
            EXPECT_NE(OBD_Responses().at(0).service, 0x41);
    }
}

// CAN pads every frame to eight bytes, with whatever the car likes; the frame's type byte tells what is data.
TEST_F(Transport, CanPaddingIsNoData) {
    // clang-format off
    const struct {
        ObdProtocol protocol;
        std::uint8_t service, pid;
        // The type byte follows the identifier. In 02 43 00 it announces two bytes, so one 00 is
        // data and further ones are padding. 10 08 opens a message of eight bytes, six of them in
        // this frame, and the frame that begins with 21 brings the other two.
        StringList frames; // identifier first
        const char* data;
    } cases[] = {
        {6, 1, 0x00, {"7E8 06 41 00 BE 3F B8 13", "7E9 06 41 00 80 00 00 01"}, "7E8:BE3FB813 7E9:80000001 "},
        {7, 1, 0x00, {"18DAF110 06 41 00 BE 3F B8 13"}, "010:BE3FB813 "},
        {6, 3, OBD_None, {"7E8 02 43 00"}, "7E8:00 "},
        {6, 3, OBD_None, {"7E8 04 43 01 01 33"}, "7E8:010133 "},
        {6, 3, OBD_None, {"7E8 10 08 43 03 01 33 02 44", "7E8 21 03 55"}, "7E8:03013302440355 "},
        {6, 9, 0x02, {"7E8 10 14 49 02 01 31 44 34", "7E8 21 47 50 30 30 52 35 35", "7E8 22 42 31 32 33 34 35 36"},
         "7E8:013144344750303052353542313233343536 "},
        {6, 6, 0x01, {"7E8 10 0A 46 01 01 0A 0B B0", "7E8 21 0B B0 0B B0"}, "7E8:010A0BB00BB00BB0 "},
        {9, 6, 0x01, {"18DAF110 10 0A 46 01 01 0A 0B B0", "18DAF110 21 0B B0 0B B0"}, "010:010A0BB00BB00BB0 "},
    };
    // clang-format on
    for (const auto& [protocol, service, pid, frames, data] : cases) {
        // Drops the script of the case before, which would otherwise answer the protocol set-up as
        // well.
        adapter.script = {};
        UseProtocol(adapter, protocol);
        std::vector<EcuResponse> unpadded;
        // The empty string leaves the frames as they are. 00 is the hardest padding, since real
        // data may hold that value too.
        for (const char* padding : {"", "55", "AA", "00"}) {
            for (const char* space : {" ", ""}) {
                std::string reply;
                for (const std::string& frame : frames) {
                    StringList bytes = UTL_SplitToList(frame, ' ');
                    // Nine entries are the identifier and eight bytes.
                    while (*padding && bytes.size() < 9)
                        bytes.push_back(padding);
                    // The last entry is found by its address and not by its value, because padding
                    // makes several entries equal. It gets the line end, the others the space.
                    for (const std::string& byte : bytes)
                        reply += byte + (&byte == &bytes.back() ? "\r" : space);
                }
                SCOPED_TRACE(reply);
                AnswerWith(reply + "\r>");
                OBD_Request(service, pid);
                EXPECT_THAT(Outcome(), ElementsAre(EV_Reply));
                EXPECT_EQ(Data(), data);
                // The first round, with spaces and no padding, is the model: the later rounds must
                // give the same records, compared as a whole and not just by their data.
                if (!*padding && *space)
                    unpadded = OBD_Responses();
                EXPECT_EQ(OBD_Responses(), unpadded);
            }
        }
    }
}

// A frame missing, out of order or short, and the message is lost: no VIN is ever made of the wrong bytes.
TEST_F(Transport, ABrokenCanMessageIsNoMessage) {
    UseProtocol(adapter, 6);
    // 14 hex announces 20 bytes: 6 in the first frame and 7 in each of the next two, which are
    // numbered 21 and 22.
    const std::string first = "7E8 10 14 49 02 01 31 44 34\r", second = "7E8 21 47 50 30 30 52 35 35\r",
                      third = "7E8 22 42 31 32 33 34 35 36\r", other = "7E9 06 49 02 01 31 32 33\r";
    // Null means that no record may remain. A single frame can hold 1 to 7 bytes, so the lengths
    // 00 and 08 are refused. Messages are put together for each unit on its own: the one from 7E9
    // is kept while that of 7E8 is lost. A further frame after a complete message changes nothing.
    const std::pair<std::string, const char*> cases[] = {
        {first + third, nullptr},
        {first + third + second, nullptr},
        {first + second + "7E8 23 42 31 32 33 34 35 36\r", nullptr},
        {first + second + "7E8 22 42 31 32 33 34\r", nullptr},
        {first + second, nullptr},
        {second + third, nullptr},
        {"7E8 06 41 00 BE 3F\r", nullptr}, // declares more than the line holds
        {"7E8 00 41 00 BE 3F\r", nullptr},
        {"7E8 08 41 00 BE 3F B8 13 55 55\r", nullptr},
        {std::string(1000, 'A') + '\r', nullptr},
        {first + other + third, "7E9:01313233 "},
        {first + second + third + "7E8 23 55 55 55 55 55 55 55\r", "7E8:013144344750303052353542313233343536 "},
    };
    for (const auto& [reply, data] : cases) {
        SCOPED_TRACE(reply);
        AnswerWith(reply + "\r>");
        OBD_Request(9, 2);
        // A lost message leaves no record, so the request ends like one that was not answered.
        EXPECT_THAT(Outcome(), ElementsAre(data ? EV_Reply : EV_Failure));
        EXPECT_EQ(Data(), data ? data : "");
    }
}

TEST_F(Transport, RecordsAreFoundByHeaderAndNeverStale) {
    UseProtocol(adapter, 6);
    // Two units answer, one per line. After the length 05, the bytes 42 0C 01 repeat service, PID
    // and frame, and the last two bytes are the value.
    adapter.replies["020C01"] = "7E805420C011AF8\r7E905420C010000";
    OBD_Request(2, 0x0C, 1);
    EXPECT_EQ(OBD_Request(3), SendResult::Busy); // and must not change how the reply is read
    EXPECT_THAT(Outcome(), ElementsAre(EV_Reply));

    EcuResponse response;
    EXPECT_TRUE(OBD_GetResponseFrom(0x7E9, response));
    EXPECT_EQ(response.data, "0000");
    EXPECT_FALSE(OBD_GetResponseFrom(0x7EA, response));
    // Two records were read, so index 2 is one past the end.
    EXPECT_FALSE(OBD_GetResponse(2, response));
    // A lookup that fails clears the response, so the 0000 found above cannot be mistaken for its
    // result.
    EXPECT_EQ(response, EcuResponse{});

    Exchange(CMD_ATH0);
    // Another command has been exchanged since, and the records of the request before it are gone.
    EXPECT_FALSE(OBD_GetResponseFrom(0x7E8, response));
    adapter.replies["03"] = "43 01 33";
    OBD_Request(3);
    Outcome();
    // Without headers the sender is not known, so the record is given even for 123 hex, which
    // appears nowhere in the reply.
    EXPECT_TRUE(OBD_GetResponseFrom(0x123, response));
    EXPECT_EQ(response.data, "0133");
}

TEST_F(Transport, TheExtendedAddressShiftsTheLayoutUntilItIsCleared) {
    UseProtocol(adapter, 6);
    // With this address set, 612 F1 03 5A 80 AB reads as address F1, length 3 and the answer 5A 80
    // AB. 5A is the requested 1A plus 40 hex, so 80AB is left as data.
    OBD_SendCmdWithArg(CMD_ATCEA, "12");
    // Once it is cleared, the address byte stands where the frame type belongs, and no frame type is F1.
    const std::pair<const char*, const char*> cases[] = {
        {"612F1035A80AB", "612:80AB "}, {"612F1035A80AB", ""}, {"612035A80AB", "612:80AB "}};
    for (const auto& [reply, data] : cases) {
        // Lets the ATCEA command sent before it finish and drops its event, so that the link is
        // free and the events below belong to the request.
        Outcome();
        adapter.replies["1A80"] = reply;
        OBD_SendCmdWithArg(CMD_RawRequest, "1A80");
        EXPECT_THAT(Outcome(), ElementsAre(*data ? EV_Reply : EV_Failure));
        EXPECT_EQ(Data(), data);
        OBD_SendCmd(CMD_ATCEAOff);
    }
}

// A pending answer is never the answer itself: asked again, a unit that still says so ends the request unanswered.
TEST_F(Transport, APendingResponseIsAskedForOnceMore) {
    UseProtocol(adapter, 6);
    // 7F 01 78 refuses service 01 with code 78, which says that the answer is still to come.
    adapter.replies["0100"] = "7E8037F0178";
    const struct {
        const char* second;
        EventCode event;
        const char* data;
    } cases[] = {{"7E8064100BE3FA813", EV_Reply, "7E8:BE3FA813 "}, {"7E8037F0178", EV_Failure, ""}};
    for (const auto& [second, event, data] : cases) {
        // The repeat goes out as an empty line, so its answer is filed under the empty command.
        // There is one repeat and no more, even if the second answer is pending too.
        adapter.replies[""] = second;
        OBD_Request(1, 0);
        EXPECT_THAT(Outcome(), ElementsAre(event));
        EXPECT_THAT(TakeCommands(), ElementsAre("0100", ""));
        EXPECT_EQ(Data(), data);
    }
}

TEST_F(Transport, ErrorWordsAreShownAndKeptOutOfTheReply) {
    Exchange(CMD_ATZ);
    UseProtocol(adapter, 6);
    const struct {
        const char* line;
        StringList messages;
    } cases[] = {
        {"?", {}},
        {"ACT ALERT", {"Error : ACT ALERT"}},
        {"BUFFER FULL", {"ELM BUFFER FULL Error detected!"}},
        {"BUS BUSY", {"ELM BUS BUSY Error detected!"}},
        {"CAN ERROR", {"ELM CAN ERROR Error detected!", "Error : CANERROR"}},
        {"7E8 41 <DATA ERROR", {"ELM DATA ERROR Error detected!", "Error : 7E841<DATAERROR"}},
        {"ERR94", {"Error : ERR94"}},
        {"LV RESET", {"ELM Reset detected! Low power supply voltage."}},
        {"ELM327 v1.4b", {"ELM Reset detected! You may have to reconnect the software!"}},
    };
    for (const auto& [line, messages] : cases) {
        // The adapter's words come on a line ahead of a good answer, 03 41 05 50. The request
        // therefore succeeds with 50 as its data, whatever dialogs were shown.
        adapter.replies["0105"] = line + "\r7E803410550"s;
        dialogs.messages.clear();
        OBD_Request(1, 5);
        EXPECT_THAT(Outcome(), ElementsAre(EV_Reply)) << line;
        EXPECT_EQ(dialogs.Texts(), messages);
        EXPECT_EQ(Data(), "7E8:50 ") << line;
    }

    dialogs.messages.clear();
    OBD_SetErrorDisplay(false);
    // Here the error mark stands on the answer's own line. With the display off no dialog appears,
    // but the mark is still cut off, which leaves 51.
    adapter.replies["0105"] = "7E803410551 <RX ERROR";
    OBD_Request(1, 5);
    Outcome();
    EXPECT_EQ(Data(), "7E8:51 ");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(Transport, AReplyThatCameDuringADialogIsNoTimeOut) {
    OBD_SendCmd(CMD_ATE0);
    {
        // The pause lasts 5 s, ten times the time-out of ATE0, and ends with this block. The reply
        // that came meanwhile has to count before the elapsed time does.
        const SchedulerPause dialog;
        RunTicks(500);
    }
    EXPECT_THAT(Outcome(), ElementsAre(EV_Reply));
}

// A reply is taken only for the request it answers: a late one, to a request that timed out before, is dropped and
// the wait for this request's own goes on.
TEST_F(Transport, AReplyCountsOnlyForItsOwnRequest) {
    UseProtocol(adapter, 6);
    struct Send {
        std::function<void()> send;
        // The wait after which the request fails if no reply of its own has come.
        std::uint32_t timeoutMs;
    };
    // The values are captured by copy, because the stored function runs after this lambda has
    // returned and its parameters are gone.
    const auto request = [](std::uint8_t service, std::uint8_t pid = OBD_None, std::uint8_t frame = OBD_None) {
        return Send{[=] { OBD_Request(service, pid, frame); }, 2500};
    };
    // The same reply reads differently here: OBD_Request strips the PID and leaves 1AF8, while a
    // raw request keeps it and gives 0C1AF8.
    const auto raw = [](const char* text) { return Send{[=] { OBD_SendCmdWithArg(CMD_RawRequest, text); }, 1500}; };
    const Send multiPid{[] { OBD_SendCmdWithArg(CMD_MultiPid, "0C0D"); }, 1500};
    // clang-format off
    const struct {
        Send request;
        // An answer carries the requested service plus 40 hex, so 03 41 0D 20 answers 010D and is
        // dropped when 010C was asked. A refusal names the service itself after 7F: 7F 01 fits
        // service 01, and 7F 02 does not.
        const char* reply;
        const char* data; // null: dropped, and the request times out
    } cases[] = {
        {request(1, 0x0C), "7E804410C1AF8", "7E8:1AF8 "},
        {request(1, 0x0C), "7E803410D20", nullptr},
        {request(1, 0x0C), "7E8037F0112", "7E8:12 "},          // a refusal of the service
        {request(1, 0x0C), "7E8037F0212", nullptr},
        {request(1, 0x0C), "7E804410C1AF8\r7E903410D20", "7E8:1AF8 "}, // the other unit's is another request's
        {request(1, 0x0C), "7E802010C", "7E8: "},               // the request itself, seen back: no answer
        {request(2, 0x0C, 0), "7E805420C001AF8", "7E8:1AF8 "},
        {request(2, 0x0C, 0), "7E805420C011AF8", nullptr},     // another frame
        {request(5, 0x01, 0x10), "7E8044501107F", "7E8:7F "},
        {request(5, 0x01, 0x10), "7E8044501017F", "7E8:7F "}, // some units give every sensor the first one's number
        {request(5, 0x01, 0x10), "7E8044502107F", nullptr},
        {request(6, 0x01), "7E80446010A00", "7E8:0A00 "},
        {request(6, 0x01), "7E80446120A00", nullptr},
        {request(9, 0x02), "7E8054902013132", "7E8:013132 "},
        {request(9, 0x02), "7E8054904013132", nullptr},
        {request(3), "7E804430101 33", "7E8:010133 "},
        {request(3), "7E804470103 00", nullptr},
        {request(7), "7E804430101 33", nullptr},
        {raw("010C"), "7E804410C1AF8", "7E8:0C1AF8 "},
        {raw("010C"), "7E803410D20", nullptr},
        {raw("010C0D"), "7E806410D200C1AF8", "7E8:0D200C1AF8 "}, // several PIDs: it begins with one of them
        {raw("010C0D"), "7E8034105FF", nullptr},
        {multiPid, "7E806410C1AF80D20", "7E8:0C1AF80D20 "},
        {multiPid, "7E8034111FF", nullptr},
        {raw("2101"), "7E803610155", "7E8:0155 "},
        {raw("2101"), "7E803610255", "7E8:0255 "},              // a make's service: checked by its service alone
        {raw("2101"), "7E8037F2112", "7E8:2112 "},
        {raw("2101"), "7E803620155", nullptr},
        {raw("2101"), "NO DATA", "7E8: "},                      // the adapter's words end the request as ever
    };
    // clang-format on
    for (const auto& [sent, reply, data] : cases) {
        SCOPED_TRACE(reply);
        AnswerWith(reply + "\r\r>"s);
        const std::uint32_t start = TMR_NowMs();
        sent.send();
        ASSERT_TRUE(RunUntil([] { return OBD_TransportState() == TransportState::Idle; }));
        // Measured before Outcome, which lets another 12 s pass.
        const std::uint32_t elapsed = TMR_NowMs() - start;
        EXPECT_THAT(Outcome(), ElementsAre(data ? EV_Reply : EV_Failure));
        if (data) {
            EXPECT_LT(elapsed, 100u);
            if (std::string_view(reply) == "NO DATA")
                EXPECT_NE(OBD_Responses().at(0).service, 0x61);
            else
                EXPECT_EQ(Data(), data);
        } else {
            // A dropped reply neither shortens nor lengthens the wait: the command fails exactly
            // at its own time-out.
            EXPECT_EQ(elapsed, sent.timeoutMs);
            EXPECT_THAT(OBD_Responses(), IsEmpty());
        }
        TakeCommands();
    }
}

// The wait for the request's own reply goes on through a late one, within the request's own time.
TEST_F(Transport, AfterALateReplyTheOwnOneIsStillTaken) {
    ASSERT_TRUE(LOG_Open(false));
    UseProtocol(adapter, 6);
    adapter.silent = true;
    ASSERT_EQ(OBD_Request(1, 0x0C), SendResult::Sent);
    RunTicks(5);
    adapter.Send("7E803410D20\r\r>"); // the answer to a 010D that timed out before
    RunTicks(100);
    EXPECT_THAT(TakeSeenEvents(), IsEmpty());
    // The dropped reply ended with a prompt, and still the command goes on waiting.
    EXPECT_EQ(OBD_TransportState(), TransportState::Receiving);
    adapter.Send("7E804410C1AF8\r\r>");
    RunTicks(5);
    EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_Reply));
    EXPECT_EQ(Data(), "7E8:1AF8 ");
    // Which command waited, the unit, the service and the PID that the dropped reply answered.
    EXPECT_THAT(SessionRecords(), Contains("<XX,20,61,2024,65,13>"));

    // A late reply and then nothing: the time-out comes when it would have come.
    const std::uint32_t start = TMR_NowMs();
    ASSERT_EQ(OBD_Request(1, 0x0C), SendResult::Sent);
    RunTicks(100);
    adapter.Send("7E803410D20\r\r>");
    ASSERT_TRUE(RunUntil([] { return OBD_TransportState() == TransportState::Idle; }));
    // The late reply came after 1000 ms. If it started the wait anew, the time-out would come at
    // about 3500 ms.
    EXPECT_EQ(TMR_NowMs() - start, 2500u);
    RunTicks(2);
    EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_Failure));
}

TEST_F(Transport, WhatATimedOutCommandLeftIsNoPartOfTheNextReply) {
    UseProtocol(adapter, 6);
    AnswerWith("7E903410511\r"); // and no prompt
    OBD_Request(1, 5);
    EXPECT_THAT(Outcome(), ElementsAre(EV_Failure));
    // If the 7E9 line were still in the buffer, it would be read as a part of this reply.
    AnswerWith("7E803410D32\r\r>");
    OBD_Request(1, 0x0D);
    Outcome();
    EXPECT_EQ(Data(), "7E8:32 ");
}

TEST_F(Transport, TheKeepAliveWaitsForAConsoleLine) {
    // The prompt takes 100 ticks, 1 s, but the keep-alive is due after 200 ms. It has to hold back
    // until the prompt, or it would cut into the command typed in the console.
    adapter.promptDelayTicks = 100;
    OBD_SetKeepAlive(200, "3E00");
    TypeInConsole("0100");
    RunTicks(100);
    EXPECT_THAT(adapter.commands, ElementsAre("0100"));
    RunTicks(30);
    EXPECT_THAT(adapter.commands, ElementsAre("0100", "3E00"));
}

TEST_F(Transport, OneCommandIsParkedBehindTheKeepAlive) {
    adapter.silent = true;
    OBD_SetKeepAlive(1500, "3E00");
    // 1500 ms are 150 ticks, and the line goes out on the tick after them.
    RunTicks(150);
    EXPECT_THAT(adapter.commands, IsEmpty());
    RunTicks(1);
    EXPECT_THAT(adapter.commands, ElementsAre("3E00"));

    // Sent means accepted here: the line itself waits until the keep-alive is over. There is room
    // for one such command, so the next request is told Busy.
    EXPECT_EQ(OBD_SendCmdWithCallback(CMD_ATDPN, {}), SendResult::Sent);
    EXPECT_EQ(OBD_Request(3), SendResult::Busy);
    adapter.silent = false;
    adapter.replies["ATDPN"] = "6";
    // 7E is 3E plus 40 hex, the answer to the keep-alive. It lets the parked command go and posts
    // no event of its own, so the single EV_Reply below belongs to ATDPN.
    adapter.Send("7E8027E00\r\r>");
    RunTicks(10);
    EXPECT_THAT(TakeCommands(), ElementsAre("3E00", "ATDPN"));
    EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_Reply));

    adapter.silent = true; // an unanswered keep-alive posts nothing
    RunTicks(250);
    // A period of zero switches the keep-alive off, so the 12 s in Outcome add no second 3E00.
    OBD_SetKeepAlive(0);
    EXPECT_THAT(Outcome(), IsEmpty());
    EXPECT_THAT(adapter.commands, ElementsAre("3E00"));
}

TEST_F(Transport, MonitoringLastsUntilTheNextCommand) {
    UseProtocol(adapter, 6);
    std::vector<std::uint32_t> identifiers;
    // A line holds the identifier, the number of bytes and the bytes. The blank line is no frame,
    // while "123 0" is one although it has no bytes.
    AnswerWith("7E8 2 01 02\r\r123 0\r");
    OBD_StartMonitor([&](const MonitorFrame& frame) { identifiers.push_back(frame.identifier); });
    EXPECT_THAT(Outcome(), IsEmpty());
    EXPECT_THAT(identifiers, ElementsAre(0x7E8, 0x123));
    EXPECT_EQ(OBD_SendCmd(CMD_StopAndWait), SendResult::Sent);
    EXPECT_THAT(Outcome(), ElementsAre(EV_Failure));
    // The script answers the stop command with the same two frames, and they must no longer reach
    // the callback.
    EXPECT_EQ(identifiers.size(), 2u);
}

// The addressing machines

struct Addressing : Transport {
    Addressing() {
        // As in the running program, where the link is also polled ten times between two ticks.
        afterEachTick.push_back([] {
            for (int poll = 0; poll < 10; ++poll)
                SCH_FastLinkPoll();
        });
    }

    // The commands sent, then the events that end a raw request.
    std::string Result() {
        // Outcome has to come first, because the sequence sends its lines during those ticks. The
        // events of single commands add nothing to the text, so a result without "done" or
        // "failed" means that the raw request did not end.
        std::vector<EventCode> events = Outcome();
        std::string text;
        for (const std::string& command : TakeCommands())
            text += command + ' ';
        for (const EventCode event : events)
            text += event == EV_RawDone ? "done" : event == EV_RawFailed ? "failed" : "";
        return text;
    }
};

TEST_F(Addressing, ARawRequestSetsTheHeaderOnlyWhenItChanges) {
    // The order matters, since each request starts from the header that the one before it left.
    // Address 0 picks the general header, 7DF with 6 and DB33F1 with 7. 1CDA10F1 is split: 1C goes
    // out with ATCP and DA10F1 with ATSH. With 5 and 1 no header is sent.
    const std::pair<HeaderPair, const char*> cases[] = {{{0x7E0, 6}, "ATSH7E0 2101 done"},
                                                        {{0x7E0, 6}, "2101 done"},
                                                        {{0, 6}, "ATSH7DF 2101 done"},
                                                        {{0, 7}, "ATSHDB33F1 2101 done"},
                                                        {{0x1CDA10F1, 7}, "ATCP1C ATSHDA10F1 2101 done"},
                                                        {{0x18DA10F1, 7}, "ATCP18 ATSHDA10F1 2101 done"},
                                                        {{0x10, 5}, "2101 done"},
                                                        {{0, 1}, "2101 done"}};
    for (const auto& [address, result] : cases) {
        OBD_RawRequest(address, "2101");
        EXPECT_EQ(Result(), result);
    }

    for (const ElmCommand other : {CMD_ATL0, CMD_ATWS}) { // a reset loses the header
        OBD_RawRequest({0x7E0, 6}, "2101");
        Result();
        // ATWS resets the adapter, so the header remembered for it must be forgotten and sent
        // again. ATL0 leaves it in force.
        Exchange(other);
        OBD_RawRequest({0x7E0, 6}, "2101");
        EXPECT_EQ(Result(), other == CMD_ATWS ? "ATWS ATSH7E0 2101 done" : "ATL0 2101 done");
    }

    adapter.silent = true;
    for (int attempt = 0; attempt < 2; ++attempt) { // an unanswered header is not taken as set
        OBD_RawRequest({0x7E1, 6}, "2101");
        // The request still goes out after the unanswered header, and the second attempt sends
        // ATSH7E1 again.
        EXPECT_EQ(Result(), "ATSH7E1 2101 failed");
    }
}

TEST_F(Addressing, AHeaderSetUpAlwaysEnds) {
    // Starts from a 29-bit header. The cases then build on each other: 18 needs no ATCP until 1C
    // has been set, after which the next 18 sends ATCP18.
    OBD_RawRequest({0, 7}, "2101");
    Result();
    const std::pair<HeaderPair, const char*> cases[] = {{{0x10, 4}, "ATSH8010F1 done"},
                                                        {{0x760, 8}, "ATSH760 done"},
                                                        {{0x18DA28F1, 7}, "ATSHDA28F1 done"},
                                                        {{0x1CDA28F1, 7}, "ATCP1C ATSHDA28F1 done"},
                                                        {{0x18DA10F1, 9}, "ATCP18 ATSHDA10F1 done"},
                                                        {{0x10, 2}, "failed"},
                                                        {{0x10, 0}, "failed"}};
    for (const auto& [address, result] : cases) {
        // The set-up ends with the events of a raw request although it sends none. With 2 and 0 no
        // line goes out, but the failure is still posted, so a task that waits for the end is not
        // left hanging.
        OBD_SetHeader(address);
        EXPECT_EQ(Result(), result);
    }
}

TEST_F(Addressing, ARequestThatWasNotSentIsNeverAnswered) {
    // Keeps ATE0 under way when the raw request comes. The request fails, and the later reply to
    // ATE0 must not turn that into "done".
    adapter.promptDelayTicks = 5;
    OBD_SendCmd(CMD_ATE0);
    OBD_RawRequest({0x10, 5}, "2101");
    EXPECT_EQ(Result(), "ATE0 failed");

    // 18 characters are too many for a raw request, as the test of refused arguments shows, so no
    // line goes out and the failure alone is seen.
    OBD_RawRequest({0x10, 5}, std::string(18, '1'));
    EXPECT_EQ(Result(), "failed");

    adapter.silent = true;
    OBD_RawRequest({0x10, 5}, "2101");
    EVQ_Post(EV_Reply); // of a command that ended just before
    EXPECT_EQ(Result(), "2101 failed");
}

TEST_F(Addressing, FlowControlGoesOnAfterRepliesAndTimeOutsAlike) {
    // Puts 7E0 in force first. Flow control then changes the header to 760, which is why the last
    // request has to send ATSH7E0 again.
    OBD_RawRequest({0x7E0, 6}, "2101");
    Result();
    // This reply does not complete the command, which runs into its time-out. The steps after it
    // must go out all the same.
    adapter.replies["ATFCSH761"] = "?";
    // The bytes before the zero go out, as 3008; the 55 behind it does not.
    const std::uint8_t data[] = {0x30, 0x08, 0, 0x55};
    EXPECT_EQ(OBD_SetFlowControl(0x760, 0x761, data), SM_Stay);
    // OBD_SetFlowControl merely starts the sequence. OBD_StepFlowControl carries it on and has to
    // be called until it returns SM_Done.
    EXPECT_TRUE(RunUntil([] { return OBD_StepFlowControl() == SM_Done; }));
    OBD_RawRequest({0x7E0, 6}, "2101");
    EXPECT_EQ(Result(), "ATSH760 ATFCSH761 ATFCSD3008 ATFCSM1 ATSH7E0 2101 done");
}

} // namespace
