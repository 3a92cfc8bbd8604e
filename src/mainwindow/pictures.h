#pragma once
// The window's pictures by their resource numbers.
#include <QIcon>
#include <QPixmap>

namespace qdr::ui {

// Icons 128 (application), 137/138 (connected / not), 139 (store button) and the menu
// bitmaps 140..149; an empty icon for a number without a picture.
QIcon Picture(int pictureId);

// A picture as a bitmap of its own size (the About pictures 154 and 155).
QPixmap Bitmap(int pictureId);

// Button n (0-based) of the toolbar strip 132: a 24 x 24 tile.
QIcon ToolbarButton(int n);

}  // namespace qdr::ui
