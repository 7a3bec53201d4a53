#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn at start so that they are sharp at any pixel density.
namespace artwork {

// The department's emblem: a blue shield with an open book, size x size logical pixels.
QPixmap logo(int size, qreal devicePixelRatio);

// The eye of the show-password button; crossed out when the password is shown.
QIcon eye(bool crossed);

// The program's window icon.
QIcon windowIcon();

} // namespace artwork
