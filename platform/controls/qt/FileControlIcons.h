#pragma once

#include <QIcon>

#include "platform/system/Drives.h"

// The small pictures the file controls draw beside their entries, painted in code so that
// they look the same under every style and stay sharp on high-density screens.
const QIcon& driveIcon(sys::DriveKind kind);
const QIcon& folderIcon(bool open);
const QIcon& fileIcon();
