#pragma once

// The 21 parameters a host sees, by host index: typed here once, by hand,
// as the list the product must publish. Tests compare what the plug-in
// answers with this list; they never build it from the plug-in's own
// tables, so a change of order or name in the product shows as a failure.
#include <array>
#include <string_view>

namespace HostParameterNames
{
constexpr int count = 21;

inline constexpr std::array<const char*, count> inOrder {
    "order",         "compressor-state", "ms",          "mix",     "sc-frequency",  "hardness",
    "makeup",        "release",          "attack",      "ratio",   "threshold",     "eq-state",
    "gain",          "ls-frequency",     "ls-gain",     "hs-gain", "pk2-frequency", "pk2-gain",
    "pk1-frequency", "pk1-gain",         "hp-frequency"
};

/** Host index of a name; -1 when the host does not see it. */
inline constexpr int indexOf (std::string_view name)
{
    for (int i = 0; i < count; ++i)
        if (name == inOrder[(size_t) i])
            return i;

    return -1;
}
} // namespace HostParameterNames
