#include "StationFacts.h"

namespace {

constexpr int kPowerLedsInModuleOrder[] = {0, 1, 6, 2, 3, 4};
// How many of them each module type has, for types 1..3.
constexpr int kPowerLedsOfType[] = {3, 5, 6};

}  // namespace

std::span<const int> CountedPowerLeds(int moduleType) {
    if (moduleType < 1 || moduleType > 3) {
        return {};
    }
    const auto count = static_cast<std::size_t>(kPowerLedsOfType[moduleType - 1]);
    return std::span<const int>(kPowerLedsInModuleOrder).first(count);
}
