#pragma once

#include <QColor>
#include <QPalette>

class QLineEdit;
class QObject;
class QProxyStyle;
class QPushButton;
class QWidget;

// The shared look of the program's windows: its colours and the style that gives password
// boxes the "#" mask and every focused button a visible ring.
namespace look {

inline const QColor azul{0, 64, 128};      // confirming buttons, titles
inline const QColor rojo{196, 0, 0};       // leaving and cancelling buttons
inline const QColor fondo{238, 242, 247};  // page background
inline const QColor foco{255, 200, 0};     // the focus ring
inline const QColor apagado{210, 215, 222};       // face of a disabled button or box
inline const QColor textoApagado{72, 78, 88};     // text on a disabled control: grey, still readable

// palette with the program's disabled colours: a disabled box keeps a grey face that stands
// apart from any window background (borderless boxes included) and a disabled button turns
// grey, both with grey text that can still be read. The program sets it on the application.
QPalette withDisabledLook(QPalette palette);

// The style of the program's buttons and password boxes, owned by owner. The flat filled
// buttons show no focus of their own, so Tab would move through them unseen: a focused
// push or tool button gets a ring, amber inside a dark blue edge, which shows on blue, red
// and white alike. Password boxes mask with "#".
QProxyStyle* programStyle(QObject* owner);

// Applies the program's style to every button (and the given password boxes) below root.
void applyFocusRing(QWidget* root);

// A filled button: "primary" dark blue, "danger" dark red, both flat with bold white text;
// "link" underlined dark blue text. Other kinds are left as they are.
void styleButton(QPushButton* button, const char* kind);

// The "Aceptar" and "Cancelar" pair of a dialog: accept "primary", cancel "danger".
void styleAcceptCancel(QPushButton* accept, QPushButton* cancel);

// An entry box without a border that still shows its face: white while it can be typed in,
// the disabled grey while it cannot (a frameless box otherwise paints no face at all).
void borderlessBox(QLineEdit* box);

// Fills a page's background with the page colour.
void paintPageBackground(QWidget* page);

} // namespace look
