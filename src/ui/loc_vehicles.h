// The plug-location vehicle list: one vehicle a line, 28 fields separated by "|":
//
//     Peugeot|206|x|Jean|p1.jpg|p2.jpg|||Under the ashtray|Lift the cover|||Plug|Cover||| <the same 12 for the
//     other languages>
//
// Fields 0 to 3: make, model, a field the viewer does not use, contributor. Then, for French and for the other
// languages in turn, the four pictures' file names, their texts and their titles.
#pragma once

#include <QUrl>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TLOC_Vehcile {
    std::string make;
    std::string model;
    std::string third;
    std::string contributor;
    std::array<std::string, 4> pictureNames; // empty when there is no such picture
    std::array<std::string, 4> pictureTexts;
    std::array<std::string, 4> pictureTitles;
};

// A line cut short reads its missing fields as empty; the fields past the 28th are ignored. The French pictures when
// `french`, else those of the other languages.
void LOCC_ParseVehicle(std::string_view line, bool french, TLOC_Vehcile& record);
// The list as downloaded, UTF-8 or else Windows-1252; blank lines are skipped.
std::vector<TLOC_Vehcile> LOCC_ParseList(std::string_view bytes, bool french);
// The base followed by the name, percent-encoded. No address for a name that is empty or could reach beyond the base:
// one that holds "/", "\", "..", "?", "#" or ":" (a scheme).
std::optional<QUrl> LOCC_PictureAddress(const std::string& base, const std::string& name);
