// The stock dialogs and buttons in Traditional Chinese, from Qt's own catalogue.
#include "ui/StandardTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

class StandardDialogs : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The translations go onto the application
    // object, so one must already exist here, and they have to be in place before a dialog is
    // built and takes its texts.
    static void SetUpTestSuite() { ASSERT_TRUE(installStandardTranslations(*QCoreApplication::instance())); }
};

// Drops the mnemonic marks so that texts compare by their words. The string is taken by value
// because remove() changes it in place.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

TEST_F(StandardDialogs, MessageBoxButtonsSayWhatTheMessagesAskFor)
{
    // The locked-file question asks for [確定]; the boxes' other buttons follow suit.
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {{QMessageBox::Ok, "確定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
    QMessageBox box(QMessageBox::Question, "系統提示訊息", "text",
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    for (const auto& c : cases) {
        ASSERT_TRUE(box.button(c.button));
        // Only the start of the caption is compared, as long as the expected word, so a shortcut
        // suffix does not matter: 是(Y) is cut to one character and matches 是.
        EXPECT_EQ(plain(box.button(c.button)->text()).left(QString::fromUtf8(c.text).size()), QString::fromUtf8(c.text))
            << box.button(c.button)->text().toStdString();
    }
}

TEST_F(StandardDialogs, FileDialogSpeaksChinese)
{
    QFileDialog dialog(nullptr, QStringLiteral(" 開 啟 媒 申 檔 案 Open File"));
    // A native dialog would have no Qt child widgets for findChild to reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QStringList texts;
    for (QAbstractButton* b : buttons->buttons()) texts << plain(b->text());
    for (const QLabel* l : dialog.findChildren<QLabel*>()) texts << plain(l->text());
    // contains() on a list matches whole entries, so a caption fails here only if it equals the
    // English text exactly.
    for (const char* english : {"Open", "Cancel", "Look in:", "File name:", "Files of type:"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(english))) << english << ": " << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << texts.join('|').toStdString();
}

TEST_F(StandardDialogs, PrintPreviewToolbarSpeaksChinese)
{
    QPrintPreviewDialog preview;
    QStringList texts;
    for (const QToolBar* bar : preview.findChildren<QToolBar*>())
        for (const QAction* a : bar->actions())
            if (!a->isSeparator() && !a->text().isEmpty()) texts << a->text();
    // An empty list would pass the checks below without having looked at a single caption.
    ASSERT_FALSE(texts.isEmpty());
    for (const char* english : {"Fit width", "Zoom in", "Zoom out", "Print", "Close", "Page setup"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(english))) << english << ": " << texts.join('|').toStdString();
}
