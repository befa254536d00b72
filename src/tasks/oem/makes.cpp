#include "tasks/oem/makes.h"

#include "core/text_utils.h"
#include "core/translation.h"

namespace {

// clang-format off
constexpr std::int32_t NameTexts[] = {
      55, 1672, 1673, 1674, 1675, 1676, 1677, 1678, 1679, 1680, // Other / Generic to Chevrolet
    1681, 1682, 1683, 1684, 1685, 1686, 1687, 1688, 1689, 1690, // Chrysler to GMC
    1691, 1692, 1693, 1695, 1696, 1697, 1698, 1699, 1700, 1701, // Great Wall to Kia
    1702, 1703, 1704, 1705, 1706, 1707, 1708, 1710, 1711, 1712, // Lada to Mercedes
    1713, 1714, 1717, 1718, 1720, 1722, 1723, 1724, 1725, 1726, // Mini to Saab
    1727, 1729, 1730, 1731, 1732, 1733, 1734, 1719, 1735, 1736, // Seat to Volvo
};
// clang-format on
static_assert(std::size(NameTexts) == OEM_MakeCount);

VehicleMake selected = OEM_GenericMake;

VehicleMake MakeNamed(std::string_view name) {
    for (VehicleMake make = 0; make < OEM_MakeCount; ++make) {
        if (UTL_Compare(name, OEM_MakeNameByIndex(make)) == 0)
            return make;
    }
    return OEM_GenericMake;
}

} // namespace

void OEM_ResetMake() {
    selected = OEM_GenericMake;
}

VehicleMake OEM_Make() {
    return selected;
}

void OEM_SelectMake(std::string_view name) {
    selected = MakeNamed(name);
}

std::string OEM_MakeNameByIndex(VehicleMake make) {
    return make < OEM_MakeCount ? TR_GetText(NameTexts[make]) : std::string();
}

std::string OEM_MakeName() {
    return OEM_MakeNameByIndex(selected);
}

std::int32_t OEM_MakeCode() {
    return static_cast<std::int32_t>(selected);
}
