/*
 * Builds the program's look from the colours of Look.h: a proxy style that masks password boxes
 * with '#' and draws a two-line focus ring on focused push and tool buttons, plus palette helpers
 * for buttons, boxes, pages and the disabled state. applyFocusRing creates one style owned by the
 * root widget and sets it on the buttons found below root at that moment, so buttons added later
 * keep their own style.
 */
#include "ui/Look.h"

#include <QAbstractButton>
#include <QPainter>
#include <QProxyStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QWidget>

namespace look {

namespace {

class ProgramStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // The returned hint is the mask character's code, so a password box drawn with this style
        // shows '#'.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The base control is drawn first so the ring lies on top of it; tool buttons are complex
        // controls and get the same ring in drawComplexControl.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus))
            drawFocusRing(painter, option->rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ToolButton && (option->state & State_HasFocus))
            drawFocusRing(painter, option->rect);
    }

private:
    static void drawFocusRing(QPainter* painter, const QRect& rect)
    {
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(azul, 2));
        // With 2-pixel pens the dark outer line sits at inset 1 and the amber one at inset 3: on a
        // 100 x 30 button they frame 98 x 28 and 94 x 24. save and restore keep these pens out of
        // later drawing.
        painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
        painter->setPen(QPen(foco, 2));
        painter->drawRect(QRectF(rect).adjusted(3, 3, -3, -3));
        painter->restore();
    }
};

} // namespace

QPalette withDisabledLook(QPalette palette)
{
    // Only the Disabled group changes, so enabled controls keep the palette they were given.
    for (const QPalette::ColorRole face : {QPalette::Base, QPalette::Button})
        palette.setColor(QPalette::Disabled, face, apagado);
    for (const QPalette::ColorRole text : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText,
                                           QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, text, textoApagado);
    return palette;
}

QProxyStyle* programStyle(QObject* owner)
{
    auto* style = new ProgramStyle;
    // setStyle does not hand the style to the widget, so owner deletes it; owner must outlive
    // every widget the style is set on.
    style->setParent(owner);
    return style;
}

void applyFocusRing(QWidget* root)
{
    QProxyStyle* style = programStyle(root);
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        button->setStyle(style);
}

void styleButton(QPushButton* button, const char* kind)
{
    const QLatin1StringView k(kind);
    QPalette colours = button->palette();
    QFont font = button->font();
    if (k == QLatin1StringView("primary") || k == QLatin1StringView("danger")) {
        colours.setColor(QPalette::Button, k == QLatin1StringView("primary") ? azul : rojo);
        colours.setColor(QPalette::ButtonText, Qt::white);
        button->setFlat(true);
        // A flat button draws no face of its own; the auto-filled background paints its Button
        // colour instead.
        button->setAutoFillBackground(true);
        button->setMinimumHeight(32);
        font.setBold(true);
    } else if (k == QLatin1StringView("link")) {
        colours.setColor(QPalette::ButtonText, azul);
        font.setUnderline(true);
    } else {
        // Any other kind returns before the palette or font is touched.
        return;
    }
    // The colours above hold for every state; a disabled button still looks disabled.
    colours.setColor(QPalette::Disabled, QPalette::Button, apagado);
    colours.setColor(QPalette::Disabled, QPalette::ButtonText, textoApagado);
    button->setPalette(colours);
    button->setFont(font);
}

void borderlessBox(QLineEdit* box)
{
    box->setFrame(false);
    box->setAutoFillBackground(true);   // fills with the box's Base colour of its state
}

void paintPageBackground(QWidget* page)
{
    QPalette background = page->palette();
    background.setColor(QPalette::Window, fondo);
    page->setPalette(background);
    // Without auto-fill a child widget leaves its Window colour unpainted.
    page->setAutoFillBackground(true);
}

void styleAcceptCancel(QPushButton* accept, QPushButton* cancel)
{
    styleButton(accept, "primary");
    styleButton(cancel, "danger");
}

} // namespace look
