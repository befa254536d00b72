#include "platform/text_codec.h"

#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in the bytes 0x80 to 0x9F.
constexpr std::u16string_view Cp1252Specials = u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
static_assert(Cp1252Specials.size() == 32);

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
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return std::string(bytes);

    text.clear();
    for (const unsigned char byte : bytes)
        text += QChar(byte >= 0x80 && byte < 0xA0 ? Cp1252Specials[byte - 0x80] : char16_t{byte});
    return text.toStdString();
}
