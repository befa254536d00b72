#include "ui/FRM_DecodeUds.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "ui/FRM_Main.h"
#include "vehicle/dtc_descriptions.h"
#include "vehicle/parameters.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <QPointer>

namespace {

// The generic description table.
constexpr const char* GenericMake = "Autres";
constexpr std::uint32_t CodeFormatterRow = 2; // PID 02's: "P0301"

// Belongs to the main window, which outlives every use of it.
QPointer<TFDecodeUds> form;

enum class Layout { Service17, Service18, Service19 };

struct Reply {
    std::string digits; // after the reply identifier
    std::string problem;
};

bool IsUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The lines of the memo joined, the identifier put in front when it is missing, line ends removed. The parsers would
// read any other character as 0 and an odd digit as half a byte, giving codes that are not in the reply, so such a
// text is refused with the reason.
Reply ReadReply(const TFDecodeUds& window, const std::string& identifier) {
    std::string text;
    for (const QString& line : window.MData->toPlainText().split('\n'))
        text += line.toStdString();
    if (!text.starts_with(identifier))
        text = identifier + text;
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });

    Reply reply{text.substr(identifier.size()), {}};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsUpperHex(text[i])) {
            const std::string shown = text[i] == ' ' ? "a blank" : "\"" + ToQt(text).mid(i, 1).toStdString() + "\"";
            reply.problem = "The data can hold only the digits 0 to 9 and the upper-case letters A to F, without "
                            "blanks: character " +
                            std::to_string(i + 1) + " is " + shown + ".";
            return reply;
        }
    }
    if (text.size() % 2 != 0)
        reply.problem =
            "The data has an odd number of digits (" + std::to_string(text.size()) + "): every byte takes two.";
    return reply;
}

std::string LeftOverNote(std::size_t digits) {
    return "The last " + std::to_string(digits) + " digits do not make a whole record and were left out.";
}

void Decode(TFDecodeUds& window, Layout layout) {
    static constexpr const char* Identifiers[] = {"57", "58", "59"};
    const Reply reply = ReadReply(window, Identifiers[static_cast<int>(layout)]);
    const std::string& digits = reply.digits;
    DtcList list;
    DTC_ClearList(list);
    std::string note;
    if (reply.problem.empty()) {
        switch (layout) {
        case Layout::Service17:
            // The length alone tells whether a count byte comes first; any other length would misplace every
            // record.
            if (digits.size() % 6 != 0 && digits.size() % 6 != 2)
                note = "The data after 57 is neither whole records of 6 digits nor a count byte followed by them: "
                       "nothing was decoded.";
            else
                // The parser tells a count from the length with the identifier's two digits included.
                DTC_ParseList3(digits, digits.size() + 2, list);
            break;
        case Layout::Service18:
            if (DTC_ParseCounted3(digits, digits.size(), list) == DtcParseResult::CountMismatch)
                note = "The count byte announces " + std::to_string(HEX_ToByte(digits)) + " codes, but the data " +
                       (digits.size() < 2 + 6 * std::size_t{HEX_ToByte(digits)} ? "is shorter" : "is longer") +
                       ": only the whole records it announces were read.";
            break;
        case Layout::Service19: {
            const std::uint8_t subFunction = digits.size() >= 2 ? HEX_ToByte(digits) : 0;
            if (subFunction == 0x04 || subFunction == 0x06) {
                // By DTC number: the code and its status follow the sub-function; no mask, one code.
                if (digits.size() >= 10) {
                    list.entries[0] = {HEX_ToU16(digits, 2), HEX_ToByte(digits, 6), HEX_ToByte(digits, 8)};
                    list.count = 1;
                } else if (digits.size() > 2) {
                    note = LeftOverNote(digits.size() - 2);
                }
            } else {
                DTC_ParseList4(digits, digits.size(), list);
                if (digits.size() > 4 && (digits.size() - 4) % 8 != 0)
                    note = LeftOverNote((digits.size() - 4) % 8);
            }
            break;
        }
        }
    }

    window.REData->clear();
    window.reportStarted = false;
    if (!reply.problem.empty())
        DUDS_WriteLine(window, reply.problem, true, false);
    for (std::size_t i = 0; i < list.count; ++i) {
        DUDS_WriteCode(list, i);
        DUDS_WriteLine(window, "", false, false);
    }
    if (!note.empty())
        DUDS_WriteLine(window, note, true, false);
}

} // namespace

TFDecodeUds::TFDecodeUds(QWidget* owner) : QDialog(owner) {
    setObjectName("FDecodeUds");
    setWindowTitle("Decode UDS Frame");
    setSizeGripEnabled(true);
    resize(531, 317);

    CBSID = PLT_Named<QComboBox>("CBSID");
    CBSID->setEditable(true);
    CBSID->setEditText("19h");
    CBSID->setMinimumWidth(80);
    Label1 = PLT_Named<QLabel>("Label1", "SID");
    MData = PLT_Named<QPlainTextEdit>("MData");
    MData->setFixedSize(425, 49);
    Label2 = PLT_Named<QLabel>("Label2", "Data");
    BDecode = PLT_Named<QPushButton>("BDecode", "OK");
    connect(BDecode, &QPushButton::clicked, this, &TFDecodeUds::BDecodeClick);
    REData = PLT_Named<QTextEdit>("REData");
    REData->setReadOnly(true);
    REData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* service = new QHBoxLayout;
    service->addWidget(Label1);
    service->addWidget(CBSID);
    service->addStretch();
    auto* data = new QHBoxLayout;
    data->addWidget(Label2, 0, Qt::AlignTop);
    data->addWidget(MData);
    data->addWidget(BDecode, 0, Qt::AlignBottom);
    data->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->addLayout(service);
    page->addLayout(data);
    page->addWidget(REData, 1);
}

void TFDecodeUds::BDecodeClick() {
    const QString service = CBSID->currentText();
    if (service == "17h")
        DUDS_Decode17(*this);
    else if (service == "18h")
        DUDS_Decode18(*this);
    else if (service == "19h")
        DUDS_Decode19(*this);
}

void DUDS_Decode17(TFDecodeUds& window) {
    Decode(window, Layout::Service17);
}

void DUDS_Decode18(TFDecodeUds& window) {
    Decode(window, Layout::Service18);
}

void DUDS_Decode19(TFDecodeUds& window) {
    Decode(window, Layout::Service19);
}

void DUDS_WriteCode(const DtcList& list, std::size_t index) {
    if (!form || index >= list.count)
        return;
    TFDecodeUds& window = *form;
    const DtcEntry& entry = list.entries[index];
    const std::string code = PARAM_FormatText(ParamClass::CurrentData, CodeFormatterRow, HEX_FromU32(entry.code, 4));
    DUDS_WriteLine(window, code, true, false);

    const std::string description = DTCDB_GetDescription(code, GenericMake, TR_GetLanguage());
    if (!description.empty())
        DUDS_WriteLine(window, description, true, false);
    else
        DUDS_WriteLine(window, TR_GetText(150), false, false);

    if (entry.status != 0) {
        DUDS_WriteLine(window, TR_GetText(135) + ": ", false, true);
        for (const QString& line : ToQt(DTC_StatusText(entry.status, "\r")).split('\r', Qt::SkipEmptyParts))
            DUDS_WriteLine(window, line.toStdString(), false, false);
    }
    const std::int32_t failure = DTC_FailureTypeTextId(entry.failureType);
    if (entry.failureType != 0 && failure != 2) {
        DUDS_WriteLine(window, TR_GetText(1561) + ": ", false, true);
        DUDS_WriteLine(window, TR_GetText(failure), false, false);
    }
    if (!TR_IsEnglish()) {
        DUDS_WriteLine(window, TR_GetText(149), false, true);
        const std::string english = DTCDB_GetDescriptionEn(code, GenericMake);
        DUDS_WriteLine(window, english.empty() ? TR_GetText(150) : english, false, false);
    }
}

void DUDS_WriteLine(TFDecodeUds& window, const std::string& text, bool bold, bool underline) {
    QTextCharFormat style;
    style.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    style.setFontUnderline(underline);
    QTextCursor cursor(window.REData->document());
    cursor.movePosition(QTextCursor::End);
    if (window.reportStarted)
        cursor.insertBlock();
    window.reportStarted = true;
    cursor.setBlockCharFormat(style);
    // A description may hold CR LF line breaks.
    cursor.insertText(ToQt(text).remove('\r'), style);
}

void DUDS_Show() {
    if (!form)
        form = new TFDecodeUds(MainForm);
    form->show();
    form->raise();
    form->activateWindow();
}

TFDecodeUds* DUDS_Form() {
    return form;
}
