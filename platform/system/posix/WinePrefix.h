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
// in this order (the files and folders of one place in sorted order):
//   1. ~/.wine
//   2. Lutris: the "prefix:" (or "wine_prefix:") of the "game:" section of each game
//      configuration $XDG_CONFIG_HOME/lutris/games/*.yml (~/.config by default), then
//      ~/.local/share/lutris/games/*.yml; then each folder ~/Games/*
//   3. Bottles: ~/.local/share/bottles/bottles/*, then
//      ~/.var/app/com.usebottles.bottles/data/bottles/bottles/*
//   4. PlayOnLinux: ~/.PlayOnLinux/wineprefix/*
//   5. Steam: ~/.steam/steam/steamapps/compatdata/*/pfx, then
//      ~/.local/share/Steam/steamapps/compatdata/*/pfx
//   6. Lutris's Flatpak: the game configurations
//      ~/.var/app/net.lutris.Lutris/config/lutris/games/*.yml, then
//      ~/.var/app/net.lutris.Lutris/data/lutris/games/*.yml
//   7. Steam's libraries: for each install, ~/.steam/steam, ~/.local/share/Steam, then the
//      Flatpak's ~/.var/app/com.valvesoftware.Steam/.local/share/Steam and
//      ~/.var/app/com.valvesoftware.Steam/data/Steam, the install itself and then each library
//      its steamapps/libraryfolders.vdf lists, in the file's order: <library>/steamapps/
//      compatdata/*/pfx
//   8. Heroic: the "winePrefix" of each game configuration (or its "pfx", where Proton keeps
//      the prefix) $XDG_CONFIG_HOME/heroic/GamesConfig/*.json, then of the Flatpak's
//      ~/.var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/*.json; then
//      ~/Games/Heroic/Prefixes/*/*, then ~/Games/Heroic/Prefixes/*
// and ~/.wine when none of them holds the key. A folder reached twice counts where it comes
// first. The launchers' files are read only when they are ordinary files of 1 MiB at most.
struct WinePrefix {
    std::string folder;  // empty when there is none
    std::optional<RegistryHive> gameKey;  // what the search read of its user.reg, if it read it
};
WinePrefix findWinePrefix(const HostEnvironment& environment);

}  // namespace sys
