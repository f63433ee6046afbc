// The system's FindFirstChangeNotificationW is reached through this executable's import
// table; while refused, its entry points at a stand-in that fails as the system may (a network
// share that tells of no change, the system's resources used up).
#include "tests/controls/WatchRefusal.h"

#include <windows.h>

namespace {

using StartChangeNotification = HANDLE(WINAPI*)(LPCWSTR, BOOL, DWORD);

extern "C" StartChangeNotification importedFindFirstChangeNotification __asm__(
    "__imp__FindFirstChangeNotificationW@12");

HANDLE WINAPI refuseChangeNotification(LPCWSTR /*folder*/, BOOL /*subtree*/, DWORD /*filter*/) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
}

void pointImportAt(StartChangeNotification function) {
    DWORD protection = 0;
    VirtualProtect(&importedFindFirstChangeNotification, sizeof function, PAGE_READWRITE,
                   &protection);
    importedFindFirstChangeNotification = function;
    VirtualProtect(&importedFindFirstChangeNotification, sizeof function, protection, &protection);
}

}  // namespace

const std::vector<WatchRefusal>& watchRefusals() {
    static const StartChangeNotification systems = importedFindFirstChangeNotification;
    static const std::vector<WatchRefusal> refusals{
        {"FindFirstChangeNotificationFails",
         [](bool refused) { pointImportAt(refused ? refuseChangeNotification : systems); }},
    };
    return refusals;
}
