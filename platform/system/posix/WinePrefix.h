#pragma once

#include <optional>
#include <string>

#include "platform/system/Host.h"
#include "platform/system/RegistryHive.h"

namespace sys {

// The Wine prefix this process treats as its Windows system. Only a folder that holds a
// "dosdevices" folder counts as one; empty when there is none.
//
// With $WINEPREFIX set, that prefix and no other, as Wine itself chooses. Otherwise the first
// prefix whose user.reg holds the key Software\Blizzard Entertainment\Warcraft III, looked for
// in this order (the folders of one place in sorted order):
//   1. ~/.wine
//   2. Lutris: the "prefix:" (or "wine_prefix:") of the "game:" section of each game
//      configuration $XDG_CONFIG_HOME/lutris/games/*.yml (~/.config by default), then
//      ~/.local/share/lutris/games/*.yml; then each folder ~/Games/*
//   3. Bottles: ~/.local/share/bottles/bottles/*, then
//      ~/.var/app/com.usebottles.bottles/data/bottles/bottles/*
//   4. PlayOnLinux: ~/.PlayOnLinux/wineprefix/*
//   5. Steam: ~/.steam/steam/steamapps/compatdata/*/pfx, then
//      ~/.local/share/Steam/steamapps/compatdata/*/pfx
// and ~/.wine when none of them holds the key.
struct WinePrefix {
    std::string folder;  // empty when there is none
    std::optional<RegistryHive> gameKey;  // what the search read of its user.reg, if it read it
};
WinePrefix findWinePrefix(const HostEnvironment& environment);

}  // namespace sys
