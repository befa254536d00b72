#include "platform/text_codec.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Windows-1252 differs from Latin-1 only in the bytes 0x80 to 0x9F.
constexpr std::u16string_view Cp1252Specials = u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
static_assert(Cp1252Specials.size() == 32);

// Qt's decoder is strict: an overlong form, a surrogate or anything above U+10FFFF is an error.
bool IsUtf8(QStringDecoder& utf8, std::string_view line) {
    utf8.resetState();
    (void)QString(utf8(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))));
    return !utf8.hasError();
}

void AppendCp1252(std::string& text, std::string_view line) {
    QString decoded;
    decoded.reserve(static_cast<qsizetype>(line.size()));
    for (const unsigned char byte : line)
        decoded += QChar(byte >= 0x80 && byte < 0xA0 ? Cp1252Specials[byte - 0x80] : char16_t{byte});
    text += decoded.toStdString();
}

} // namespace

QString ToQt(std::string_view text) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

std::string PLT_DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::string text;
    text.reserve(bytes.size());
    // CR and LF never occur inside a UTF-8 sequence, so a line can be judged on its own.
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        if (IsUtf8(utf8, line))
            text += line;
        else
            AppendCp1252(text, line);
        const std::size_t next = std::min(bytes.find_first_not_of("\r\n", end), bytes.size());
        text += bytes.substr(end, next - end);
        bytes.remove_prefix(next);
    }
    return text;
}
