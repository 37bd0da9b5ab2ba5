#pragma once

#include <optional>

// The selected side-bar entry; both indexes empty means that nothing is selected.
struct SideBarChangedData
{
    std::optional<int> itemIndex;
    std::optional<int> groupIndex;

    bool operator==(const SideBarChangedData &) const = default;
};
