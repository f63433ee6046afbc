#include "platform/system/posix/LauncherConfigs.h"

#include <yaml-cpp/yaml.h>

#include <nlohmann/json.hpp>

namespace sys {

std::optional<std::string> lutrisGamePrefix(std::string_view yamlText) {
    try {
        const YAML::Node configuration = YAML::Load(std::string(yamlText));
        if (!configuration.IsMap()) return std::nullopt;
        const YAML::Node game = configuration["game"];
        if (!game.IsDefined() || !game.IsMap()) return std::nullopt;
        for (const char* key : {"prefix", "wine_prefix"}) {
            const YAML::Node prefix = game[key];
            if (prefix.IsDefined() && prefix.IsScalar() && !prefix.Scalar().empty())
                return prefix.Scalar();
        }
    } catch (const YAML::Exception&) {
        // Not YAML, or nested too deep to be a configuration.
    }
    return std::nullopt;
}

// The file holds one object per game, under the game's id, beside a few other keys.
std::vector<std::string> heroicWinePrefixes(std::string_view jsonText) {
    std::vector<std::string> prefixes;
    const nlohmann::json configuration = nlohmann::json::parse(jsonText, nullptr, false);
    if (!configuration.is_object()) return prefixes;
    for (const auto& game : configuration) {
        if (!game.is_object()) continue;
        const auto prefix = game.find("winePrefix");
        if (prefix == game.end() || !prefix->is_string()) continue;
        const auto& text = prefix->get_ref<const std::string&>();
        if (!text.empty()) prefixes.push_back(text);
    }
    return prefixes;
}

}  // namespace sys
