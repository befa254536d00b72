/*
 * Turns the downloaded vehicle list into records and builds the web address of a picture. The
 * whole text is decoded first, then cut into lines, and each line that is not blank fills one new
 * record with the pictures of the chosen language group.
 */
#include "ui/loc_vehicles.h"

#include "core/text_utils.h"
#include "platform/text_codec.h"

namespace {

constexpr std::size_t FieldCount = 28;
constexpr std::size_t FrenchFirst = 4;
constexpr std::size_t OtherFirst = 16;

} // namespace

void LOCC_ParseVehicle(std::string_view line, bool french, TLOC_Vehcile& record) {
    const StringList fields = UTL_SplitToList(line, '|');
    // Bounds check for short lines; every member is assigned, so a reused record keeps nothing
    // old.
    const auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    record.make = field(0);
    record.model = field(1);
    record.third = field(2);
    record.contributor = field(3);
    const std::size_t first = french ? FrenchFirst : OtherFirst;
    for (std::size_t i = 0; i < 4; ++i) {
        // For French, i = 1 reads fields 5, 9 and 13; otherwise 17, 21 and 25.
        record.pictureNames[i] = field(first + i);
        record.pictureTexts[i] = field(first + 4 + i);
        record.pictureTitles[i] = field(first + 8 + i);
    }
    static_assert(OtherFirst + 12 == FieldCount);
}

std::vector<TLOC_Vehcile> LOCC_ParseList(std::string_view bytes, bool french) {
    const std::string text = PLT_DecodeText(bytes);
    std::vector<TLOC_Vehcile> vehicles;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line feed still counts; start then passes the end of the text and
        // the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            LOCC_ParseVehicle(line, french, vehicles.emplace_back());
        }
        start = end + 1;
    }
    return vehicles;
}

std::optional<QUrl> LOCC_PictureAddress(const std::string& base, const std::string& name) {
    if (name.empty())
        return std::nullopt;
    // Tested before encoding, which would turn "/" into "%2F" and hide it from this search.
    for (const std::string_view forbidden : {"/", "\\", "..", "?", "#", ":"}) {
        if (name.find(forbidden) != std::string::npos)
            return std::nullopt;
    }
    const QByteArray encoded = QUrl::toPercentEncoding(ToQt(name));
    QUrl address(ToQt(base) + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}
