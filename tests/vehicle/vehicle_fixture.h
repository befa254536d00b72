// The core services with an empty ECU registry, no computed values and metric units.
#pragma once

#include "core/settings_store.h"
#include "core/translation.h"
#include "support/core_fixture.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

class VehicleFixture : public CoreFixture {
protected:
    VehicleFixture() {
        ECU_ResetAll();
        PARAM_ResetComputed();
        UseImperial(false);
    }

    static void UseImperial(bool imperial) { PREFS_SetUnit(imperial ? 1 : 0); }
    static std::uint32_t Row(std::string_view key) { return PARAM_FindByKey(ParamClass::CurrentData, key).value(); }
};
