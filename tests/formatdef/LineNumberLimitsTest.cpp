// Line numbers of a filing checked in pieces, where a piece ahead holds thousands of the
// shortest lines: each later piece numbers its lines after all of them.
#include "FormatdefTesting.h"
#include "formatdef/Definitions.h"
#include "formatdef/FormatCheck.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

TEST(FormatCheckLineNumbers, ThousandsOfEmptyLinesInAPieceAhead)
{
    const QByteArray card = holderFields().join(u'|').toUtf8();
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        for (int empty : {4000, 4096, 5000, 8191, 10000}) {
            // The empty lines fill much less than a piece; the cards after them run over a few.
            QByteArray bytes = QByteArray(lineBreak).repeated(empty);
            const int cards = 2000;
            for (int i = 0; i < cards; ++i) bytes += card + lineBreak;
            bytes += QByteArray("x|y") + lineBreak;
            bytes += card + lineBreak;
            ASSERT_GT(bytes.size(), 3 << 16);

            QString report;
            FormatCheckOptions options;
            options.pieceSize = qsizetype(1) << 16;
            const int code = checkTextFormatBytes(bytes, embeddedDefinitions().get(), options,
                                                  [&](const QString& text) { report = text; });
            EXPECT_EQ(code, kFormatStructure);
            const QString bad = QString::fromUtf8("第%1行, 表號, 流水號無此表定義\r\n").arg(empty + cards + 1);
            EXPECT_TRUE(report.endsWith(bad)) << empty << " empty lines: " << report.right(80).toStdString();
        }
    }
}

} // namespace
