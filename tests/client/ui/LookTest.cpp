// The shared look of disabled controls, as painted.
#include "ui/Look.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Relative luminance as in WCAG: each sRGB channel is made linear (v/12.92 at or below 0.03928,
// else ((v+0.055)/1.055)^2.4), then the channels are weighted 0.2126, 0.7152 and 0.0722.
double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Contrast ratio (lighter + 0.05) / (darker + 0.05). It runs from 1 for equal colours to 21 for
// black on white, and max/min make the argument order irrelevant.
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that differs most from the face within rect: the text's ink.
QColor ink(const QImage& shot, const QRect& rect, QColor face)
{
    // Starting from the face means a rect holding only the face colour returns the face itself, at
    // contrast 1.
    QColor most = face;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (contrast(shot.pixelColor(x, y), face) > contrast(most, face))
                most = shot.pixelColor(x, y);
    return most;
}

} // namespace

TEST(Look, DisabledButtonsAndBorderlessBoxesLookDisabledAndStayReadable)
{
    // The palette is process-wide; the inner scope destroys the widgets before the old palette is
    // restored, so later tests see it unchanged.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(look::withDisabledLook(before));
    {
        QWidget page;
        look::paintPageBackground(&page);
        auto* layout = new QVBoxLayout(&page);
        auto* box = new QLineEdit(u"MARIA"_s, &page);
        look::borderlessBox(box);
        auto* button = new QPushButton(u"Grabar"_s, &page);
        look::styleButton(button, "primary");
        layout->addWidget(box);
        layout->addWidget(button);
        page.resize(240, 120);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

        struct Seen {
            QColor background, boxFace, boxInk, buttonFace, buttonInk;
        };
        // Grabs the page afresh each time, so the same points are sampled enabled and disabled.
        // The box face is read near its right edge, away from the left-aligned text, and the
        // button face near its left edge.
        const auto look = [&] {
            const QImage shot = page.grab().toImage();
            const QRect boxRect = box->geometry();
            const QRect buttonRect = button->geometry();
            Seen seen;
            seen.background = shot.pixelColor(1, 1);
            seen.boxFace = shot.pixelColor(boxRect.right() - 3, boxRect.center().y());
            // The rects are shrunk by 2 and 4 pixels so that frames and borders are not taken for
            // the text's ink.
            seen.boxInk = ink(shot, boxRect.adjusted(2, 2, -2, -2), seen.boxFace);
            seen.buttonFace = shot.pixelColor(buttonRect.left() + 3, buttonRect.center().y());
            seen.buttonInk = ink(shot, buttonRect.adjusted(4, 4, -4, -4), seen.buttonFace);
            return seen;
        };
        const Seen enabled = look();
        box->setEnabled(false);
        button->setEnabled(false);
        const Seen disabled = look();

        // An enabled "primary" button is painted exactly in look::azul.
        EXPECT_EQ(enabled.buttonFace, look::azul);
        EXPECT_NE(disabled.buttonFace, enabled.buttonFace);
        EXPECT_NE(disabled.buttonInk, enabled.buttonInk);
        // A disabled box still stands out from the page and differs from an enabled one.
        EXPECT_NE(enabled.boxFace, enabled.background);
        EXPECT_NE(disabled.boxFace, disabled.background);
        EXPECT_NE(disabled.boxFace, enabled.boxFace);
        // Its text, like the disabled button's, can still be read.
        EXPECT_GE(contrast(disabled.boxInk, disabled.boxFace), 4.5);
        EXPECT_GE(contrast(disabled.buttonInk, disabled.buttonFace), 4.5);
    }
    QApplication::setPalette(before);
}
