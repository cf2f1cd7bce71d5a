/*
 * Covers GradientButton in two layers: static functions that compute the ellipses, colours and
 * caption, then live buttons driven by simulated input. Painting runs from the largest ellipse, 0,
 * to the smallest, 40, so the centre shows the last colour and the corners an early one. The input
 * tests follow a press until it becomes a click or is called off, and check that the colours are
 * back to normal afterwards.
 */
#include "ui/GradientButton.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using quillon::GradientButton;

namespace {

// The unnamed namespace keeps this type local, so a struct of the same name in another test cannot
// clash with it.
struct EllipseCase {
    int w, h, i;
    QRect expected; // left, top, width, height
};

TEST(GradBtn, EllipseBoxes)
{
    // Each step moves the left edge in by a sixtieth of the width: for 90 that is 1.5, from -30 at
    // step 0 through 0 at step 20 to 30 at step 40.
    const EllipseCase cases[] = {
        {90, 24, 0, QRect(QPoint(-30, -8), QSize(150, 40))}, // overhangs by a third on every side
        {90, 24, 40, QRect(QPoint(30, 8), QSize(30, 8))},    // the last covers the middle third: x 30 to 60
        {90, 24, 20, QRect(QPoint(0, 0), QSize(90, 24))},
        {75, 25, 40, QRect(QPoint(25, 8), QSize(25, 9))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GradientButton::ellipseRect(c.w, c.h, c.i), c.expected) << c.w << "x" << c.h << " #" << c.i;
}

TEST(GradBtn, ColourStepsAreIntegerPerChannel)
{
    const QColor b(255, 128, 64), e(255, 255, 128);
    EXPECT_EQ(GradientButton::stepColor(b, e, 0), b);
    // Dividing before multiplying would lose the remainder: green would stop at 128 + 3 * 40 = 248
    // instead of 255.
    EXPECT_EQ(GradientButton::stepColor(b, e, 40), e);
    EXPECT_EQ(GradientButton::stepColor(b, e, 1), QColor(255, 131, 65)); // 127/40 = 3, 64/40 = 1
    // Towards zero when the channel falls: 0 + (-255 * 1) / 40 = -6.
    EXPECT_EQ(GradientButton::stepColor(QColor(255, 0, 0), QColor(0, 0, 0), 1), QColor(249, 0, 0));
}

TEST(GradBtn, DefaultsAndCaption)
{
    GradientButton b;
    EXPECT_EQ(b.size(), QSize(75, 25));
    EXPECT_EQ(b.beginColor(), QColor(255, 128, 64));
    EXPECT_EQ(b.endColor(), QColor(255, 255, 128));
    EXPECT_EQ(b.btnShadowClr(), QColor(Qt::red));
    EXPECT_EQ(b.btnFrameSize(), 1);
    EXPECT_TRUE(b.swapColors());
    EXPECT_EQ(GradientButton::stripAccelerator(QStringLiteral("列印錯誤清單 &Print")), QStringLiteral("列印錯誤清單 Print"));
    // The pair must be read as one literal ampersand; dropping each one by itself would give AB.
    EXPECT_EQ(GradientButton::stripAccelerator(QStringLiteral("A&&B")), QStringLiteral("A&B"));
}

TEST(GradBtn, PictureIsCutToASquare)
{
    GradientButton b;
    // The picture is three times as wide as high, and only a square of its height is kept.
    QPixmap strip(48, 16);
    strip.fill(Qt::blue);
    b.setPicture(strip);
    EXPECT_EQ(b.picture().size(), QSize(16, 16));
}

TEST(GradBtn, HeldButtonShowsSwappedColoursUntilRelease)
{
    GradientButton b;
    b.resize(90, 24);
    b.show();
    QSignalSpy clicks(&b, &GradientButton::onClick);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(45, 12));
    EXPECT_TRUE(b.isPressed());
    QImage face = b.renderFace();
    // (45, 12) lies inside the last ellipse, which spans x 30 to 60, so it has one flat colour and
    // can be compared exactly. The corner falls between steps, so it is only held to a bound.
    EXPECT_EQ(QColor(face.pixel(45, 12)), QColor(255, 128, 64)); // centre: the begin colour
    EXPECT_GT(QColor(face.pixel(1, 1)).green(), 200);            // edge: near the end colour
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(45, 12));
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(b.beginColor(), QColor(255, 128, 64));
    face = b.renderFace();
    // After the release the centre is back to the end colour, and the corner's green drops towards
    // the 128 of the begin colour.
    EXPECT_EQ(QColor(face.pixel(45, 12)), QColor(255, 255, 128));
    EXPECT_LT(QColor(face.pixel(1, 1)).green(), 160);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(GradBtn, ReleaseOutsideDoesNotClick)
{
    GradientButton b;
    b.resize(90, 24);
    b.show();
    QSignalSpy clicks(&b, &GradientButton::onClick);
    QSignalSpy leaves(&b, &GradientButton::onMouseLeave);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    // x 200 is well outside the 90 pixel width. Leaving ends the pressed state and signals a leave
    // while the mouse button is still down.
    QTest::mouseMove(&b, QPoint(200, 10));
    EXPECT_FALSE(b.isPressed());
    EXPECT_GE(leaves.count(), 1);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(clicks.count(), 0);
    // A cancelled press must restore the colours too, not only a completed one.
    EXPECT_EQ(b.beginColor(), QColor(255, 128, 64));
}

TEST(GradBtn, KeyboardClickKeepsColours)
{
    GradientButton b(QStringLiteral("確定 &OK"), nullptr);
    b.show();
    QSignalSpy clicks(&b, &GradientButton::onClick);
    // The Return key goes straight to a click, so the button is neither left pressed nor with its
    // colours swapped.
    QTest::keyClick(&b, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(b.beginColor(), QColor(255, 128, 64));
    EXPECT_FALSE(b.isPressed());
}

TEST(GradBtn, DisabledIgnoresClicksAndGreysCaption)
{
    GradientButton b(QStringLiteral("XXXX"), nullptr);
    b.resize(90, 24);
    // Pure green and pure blue are chosen to stand out from a face whose red is 255 everywhere, so
    // a matching pixel belongs to the caption.
    b.setDisabledColor(QColor(0, 200, 0));
    b.setTxtHiliteClr(QColor(0, 0, 250));
    b.setEnabled(false);
    b.show();
    QSignalSpy clicks(&b, &GradientButton::onClick);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(45, 12));
    // Disabling must also stop click(), which does not pass through the mouse events that Qt
    // withholds from a disabled widget.
    b.click();
    EXPECT_EQ(clicks.count(), 0);
    const QImage face = b.renderFace();
    bool grey = false, light = false;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            grey |= QColor(face.pixel(x, y)) == QColor(0, 200, 0);
            light |= QColor(face.pixel(x, y)) == QColor(0, 0, 250);
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(light);
}

TEST(GradBtn, ModalResultClosesTheDialog)
{
    QDialog dialog;
    auto* b = new GradientButton(QStringLiteral("OK"), &dialog);
    // A modal result that is not zero makes a click end the enclosing dialog with that value.
    b->setModalResult(1);
    // The timer is queued before exec() starts to block; without it nothing would close the dialog
    // and the test would hang.
    QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); });
    EXPECT_EQ(dialog.exec(), 1);
}

} // namespace
