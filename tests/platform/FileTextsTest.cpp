#include "platform/FileTexts.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// The path as the program holds it, and as the user reads it in a message.
#if defined(Q_OS_WIN)
const QString kHeld = QStringLiteral("C:/KOVA/ORV/UpLoad/76397250.C01");
const QString kShown = QStringLiteral("C:\\KOVA\\ORV\\UpLoad\\76397250.C01");
#else
const QString kHeld = QStringLiteral("/srv/KOVA/ORV/UpLoad/76397250.C01");
const QString kShown = kHeld;
#endif

TEST(FileTexts, EveryFormShowsThePathAsTheSystemWritesIt)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {cannotWriteFileText(kHeld), "無法寫入檔案 \"" + kShown + "\"."},
        {cannotWriteFileText(kHeld, PathInText::AfterColon), "無法寫入檔案:" + kShown},
        {cannotReadFileText(kHeld), "無法讀取檔案:" + kShown},
        {cannotReadFileText(kHeld, PathInText::Plain), "無法讀取檔案 " + kShown},
        {cannotOpenFileText(kHeld), "無法開啟檔案 \"" + kShown + "\"."},
        {cannotOpenFileText(kHeld, PathInText::AfterFullWidth), "無法開啟檔案：" + kShown},
        {cannotMakeFolderText(kHeld), "無法產生目錄:" + kShown},
        // A path already in the system's form stays as it is.
        {cannotWriteFileText(kShown, PathInText::AfterColon), "無法寫入檔案:" + kShown},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

} // namespace
