/*
 * Hands each module type the leading PowerLed entries, in module order, that it counts.
 */
#include "StationFacts.h"

namespace {

constexpr int kPowerLedsInModuleOrder[] = {kPowerLedOf[0][kSupply48V], kPowerLedOf[0][kSupplyFan],
                                           kPowerLedOf[0][kSupply3V3], kPowerLedOf[1][kSupply48V],
                                           kPowerLedOf[1][kSupplyFan], kPowerLedOf[2][kSupply48V]};
// How many of them each module type has, for types 1..3.
constexpr int kPowerLedsOfType[] = {3, 5, 6};

}  // namespace

std::span<const int> CountedPowerLeds(int moduleType) {
    if (!IsModuleType(moduleType)) {
        return {};
    }
    // The type check keeps the index at 0..2; type 2, for one, takes the first five entries: 0, 1,
    // 6, 2 and 3.
    const auto count = static_cast<std::size_t>(kPowerLedsOfType[moduleType - 1]);
    return std::span<const int>(kPowerLedsInModuleOrder).first(count);
}
