/*
 * Tests the gradient button from its arithmetic up to its behaviour in a dialog. The face is a
 * stack of ellipses numbered 0 to 40, each smaller than the last and a step further from the begin
 * to the end colour; static functions give the box and colour of each. The later tests render the
 * face to an image and compare pixels, and count signals to see which mouse and keyboard actions
 * amount to a click.
 */
#include "ui/GradBtn.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using quillon::TGradBtn;

namespace {

struct EllipseCase {
    int w, h, i;
    QRect expected; // left, top, width, height
};

TEST(GradBtn, EllipseBoxes)
{
    // Over the 40 steps the left edge moves from minus a third of the width to plus a third, so at
    // step 20 the ellipse fits the button exactly. In 75 by 25 the last box has top 8 and height
    // 9, which leaves 8 below.
    const EllipseCase cases[] = {
        {90, 24, 0, QRect(QPoint(-30, -8), QSize(150, 40))}, // overhangs by a third on every side
        {90, 24, 40, QRect(QPoint(30, 8), QSize(30, 8))},    // the last covers the middle third: x 30 to 60
        {90, 24, 20, QRect(QPoint(0, 0), QSize(90, 24))},
        {75, 25, 40, QRect(QPoint(25, 8), QSize(25, 9))},
    };
    for (const auto& c : cases) EXPECT_EQ(TGradBtn::EllipseRect(c.w, c.h, c.i), c.expected) << c.w << "x" << c.h << " #" << c.i;
}

TEST(GradBtn, ColourStepsAreIntegerPerChannel)
{
    const QColor b(255, 128, 64), e(255, 255, 128);
    EXPECT_EQ(TGradBtn::StepColor(b, e, 0), b);
    // The last step must hit the end colour exactly, so the multiplication comes before the
    // division: 127 * 40 / 40 is 127, while 127 / 40 * 40 would be 120.
    EXPECT_EQ(TGradBtn::StepColor(b, e, 40), e);
    EXPECT_EQ(TGradBtn::StepColor(b, e, 1), QColor(255, 131, 65)); // 127/40 = 3, 64/40 = 1
    // Towards zero when the channel falls: 0 + (-255 * 1) / 40 = -6.
    EXPECT_EQ(TGradBtn::StepColor(QColor(255, 0, 0), QColor(0, 0, 0), 1), QColor(249, 0, 0));
}

TEST(GradBtn, DefaultsAndCaption)
{
    TGradBtn b;
    EXPECT_EQ(b.size(), QSize(75, 25));
    EXPECT_EQ(b.BeginColor(), QColor(255, 128, 64));
    EXPECT_EQ(b.EndColor(), QColor(255, 255, 128));
    EXPECT_EQ(b.BtnShadowClr(), QColor(Qt::red));
    EXPECT_EQ(b.BtnFrameSize(), 1);
    EXPECT_TRUE(b.SwapColors());
    EXPECT_EQ(TGradBtn::StripAccelerator(QStringLiteral("列印錯誤清單 &Print")), QStringLiteral("列印錯誤清單 Print"));
    // A doubled ampersand stands for a real one and shrinks to one, while a single one only marks
    // the shortcut key and vanishes.
    EXPECT_EQ(TGradBtn::StripAccelerator(QStringLiteral("A&&B")), QStringLiteral("A&B"));
}

TEST(GradBtn, PictureIsCutToASquare)
{
    TGradBtn b;
    // The width is cut to the height, so a strip of three 16 by 16 pictures yields one.
    QPixmap strip(48, 16);
    strip.fill(Qt::blue);
    b.SetPicture(strip);
    EXPECT_EQ(b.Picture().size(), QSize(16, 16));
}

TEST(GradBtn, HeldButtonShowsSwappedColoursUntilRelease)
{
    TGradBtn b;
    b.resize(90, 24);
    b.show();
    QSignalSpy clicks(&b, &TGradBtn::OnClick);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(45, 12));
    EXPECT_TRUE(b.IsPressed());
    QImage face = b.RenderFace();
    // The middle is painted last and normally has the end colour; holding the button swaps the
    // two. Red is 255 in both colours, so green, 128 against 255, tells them apart.
    EXPECT_EQ(QColor(face.pixel(45, 12)), QColor(255, 128, 64)); // centre: the begin colour
    EXPECT_GT(QColor(face.pixel(1, 1)).green(), 200);             // edge: near the end colour
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(45, 12));
    EXPECT_FALSE(b.IsPressed());
    // The swap must be undone on release, or each click would leave the button with its colours
    // reversed.
    EXPECT_EQ(b.BeginColor(), QColor(255, 128, 64));
    face = b.RenderFace();
    EXPECT_EQ(QColor(face.pixel(45, 12)), QColor(255, 255, 128));
    EXPECT_LT(QColor(face.pixel(1, 1)).green(), 160);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(GradBtn, ReleaseOutsideDoesNotClick)
{
    TGradBtn b;
    b.resize(90, 24);
    b.show();
    QSignalSpy clicks(&b, &TGradBtn::OnClick);
    QSignalSpy leaves(&b, &TGradBtn::OnMouseLeave);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    // Dragging out with the button held cancels the press at once, so the later release finds
    // nothing to click.
    QTest::mouseMove(&b, QPoint(200, 10));
    EXPECT_FALSE(b.IsPressed());
    EXPECT_GE(leaves.count(), 1);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(b.BeginColor(), QColor(255, 128, 64));
}

TEST(GradBtn, KeyboardClickKeepsColours)
{
    TGradBtn b(QStringLiteral("確定 &OK"), nullptr);
    b.show();
    QSignalSpy clicks(&b, &TGradBtn::OnClick);
    QTest::keyClick(&b, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    // A key press clicks without the pressed look, so no swap is left to undo.
    EXPECT_EQ(b.BeginColor(), QColor(255, 128, 64));
    EXPECT_FALSE(b.IsPressed());
}

TEST(GradBtn, DisabledIgnoresClicksAndGreysCaption)
{
    TGradBtn b(QStringLiteral("XXXX"), nullptr);
    b.resize(90, 24);
    // Neither test colour can come from the gradient, whose red stays at 255, so finding them
    // shows that the disabled caption is drawn in both colours.
    b.SetDisabledColor(QColor(0, 200, 0));
    b.SetTxtHiliteClr(QColor(0, 0, 250));
    b.setEnabled(false);
    b.show();
    QSignalSpy clicks(&b, &TGradBtn::OnClick);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(45, 12));
    // A click made by code must be ignored just like one by mouse.
    b.Click();
    EXPECT_EQ(clicks.count(), 0);
    const QImage face = b.RenderFace();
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
    auto* b = new TGradBtn(QStringLiteral("OK"), &dialog);
    b->SetModalResult(1);
    // exec() blocks, so the click is queued first and arrives in the dialog's event loop. The
    // modal result then becomes the return value of exec().
    QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); });
    EXPECT_EQ(dialog.exec(), 1);
}

} // namespace
