// SPDX-License-Identifier: MIT
#include "platform/x11/xft_dpi.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_scale.h"

namespace blockedit::platform {

namespace {

// The resource asked for, level by level.
constexpr std::array<std::string_view, 2> names{"Xft", "dpi"};
constexpr std::array<std::string_view, 2> classes{"Xft", "Dpi"};

struct Component {
    bool loose = false;  // after '*': may skip levels before it
    std::string_view text;
};

// How an entry matched one level, better first when compared: by name, by class, by '?', or
// skipped by a loose binding; a tight binding before it beats a loose one.
struct LevelMatch {
    int kind = 0;  // 3 name, 2 class, 1 '?', 0 skipped
    bool tight = false;
    auto operator<=>(const LevelMatch&) const = default;
};
using Precedence = std::array<LevelMatch, names.size()>;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole value as a positive number, whatever the process's locale; else none (0).
double positiveNumber(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) return 0;
    return value;
}

std::optional<std::vector<Component>> componentsOf(std::string_view specifier) {
    std::vector<Component> components;
    bool loose = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= specifier.size(); ++i) {
        if (i < specifier.size() && specifier[i] != '.' && specifier[i] != '*') continue;
        if (i > start) components.push_back({loose, specifier.substr(start, i - start)});
        if (i < specifier.size()) {
            if (i == start) loose = loose || specifier[i] == '*';  // ".*" and "**" bind loosely
            else loose = specifier[i] == '*';
        }
        start = i + 1;
    }
    if (components.empty()) return std::nullopt;
    return components;
}

// The best way `components[from...]` matches the levels from `level` on, if any.
std::optional<Precedence> bestMatch(const std::vector<Component>& components, std::size_t from, std::size_t level,
                                    Precedence sofar) {
    if (from == components.size()) {
        if (level == names.size()) return sofar;
        return std::nullopt;
    }
    std::optional<Precedence> best;
    const Component& component = components[from];
    const std::size_t lastLevel = component.loose ? names.size() - 1 : level;
    for (std::size_t at = level; at <= lastLevel && at < names.size(); ++at) {
        const int kind = component.text == names[at] ? 3 : component.text == classes[at] ? 2 : component.text == "?" ? 1 : 0;
        if (kind == 0) continue;
        Precedence candidate = sofar;
        for (std::size_t skipped = level; skipped < at; ++skipped) candidate[skipped] = {0, false};
        candidate[at] = {kind, !component.loose};
        if (auto match = bestMatch(components, from + 1, at + 1, candidate); match && (!best || *match > *best)) {
            best = match;
        }
    }
    return best;
}

}  // namespace

double xftDpi(std::string_view resources) {
    std::optional<Precedence> best;
    std::string_view bestValue;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        line = trimmed(line);
        if (line.empty() || line.front() == '!' || line.front() == '#') continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const auto components = componentsOf(trimmed(line.substr(0, colon)));
        if (!components) continue;
        if (const auto match = bestMatch(*components, 0, 0, {}); match && (!best || *match >= *best)) {
            best = match;
            bestValue = line.substr(colon + 1);
        }
    }
    const double dpi = best ? positiveNumber(bestValue) : 0;
    return dpi > 0 ? dpi : baseDpi;
}

}  // namespace blockedit::platform
