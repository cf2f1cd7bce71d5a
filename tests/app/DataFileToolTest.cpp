/*
 * Checks the tool that builds a protected message table from a CSV source, and the table that is
 * shipped. The tool runs as a process named by QUILLON_DATAFILE, while openTable() decrypts its
 * result with the library's own functions, so the writing and the reading side have to agree.
 */
#include "crypto/CryptoSettings.h"
#include "crypto/DataFileCrypt.h"
#include "environment/MessageTable.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The messages of a protected table file.
MessageList openTable(const QString& dat)
{
    // Works on a copy in a temporary folder. The decrypted text is removed with that folder on
    // return, after the list has been loaded from it.
    QTemporaryDir dir;
    const QString copy = dir.filePath("c01.dat"), plain = dir.filePath("c01.csv");
    EXPECT_TRUE(QFile::copy(dat, copy)) << dat.toStdString();
    cryptFile(copy, plain, crypto_settings::dataFilePassword(), CryptDirection::Decrypt, DataFileKind::Kind5);
    MessageList items;
    items.loadFromCSVFile(plain);
    return items;
}

QStringList idsOf(const MessageList& items)
{
    QStringList ids;
    for (int i = 0; i < items.count(); ++i) ids << items.getItems(i).msgID();
    return ids;
}

TEST(DataFileTool, CommentLinesOfTheSourceAreNotMessages)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("c01.csv"), target = dir.filePath("c01.dat");
    // The third message is commented out by a # before its quote; the first line has a comma and
    // could pass for a record.
    ASSERT_TRUE(test::writeBytes(source, "# a comment, with a comma\r\n"
                                         "\"TAXA\",\"one\\ntwo\"\r\n"
                                         "#\"TAXB\",\"commented out\"\r\n"
                                         "\"TAXC\",\"it's\"\r\n"));
    QProcess tool;
    tool.start(qEnvironmentVariable("QUILLON_DATAFILE"), {"message-table", source, target});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const MessageList items = openTable(target);
    // The last two ids are not in the source: the tool adds them after its messages.
    EXPECT_EQ(idsOf(items), (QStringList{"TAXA", "TAXC", "TAXVERSION", "TAXVERDATE"}));
    // The source holds a backslash and an n, which become a real CR LF in the loaded text.
    EXPECT_EQ(items.getMsg("TAXA"), "one\r\ntwo");
    EXPECT_EQ(items.getMsg("TAXC"), "it's");
}

TEST(DataFileTool, TheShippedTableHoldsOnlyMessagesAndSurvivesARestamp)
{
    const MessageList shipped = openTable(qEnvironmentVariable("QUILLON_SHIPPED_TABLE"));
    ASSERT_GE(shipped.count(), 3);
    static const QRegularExpression messageId(QStringLiteral("^TAX[A-Z0-9]+$"));
    for (const QString& id : idsOf(shipped)) EXPECT_TRUE(messageId.match(id).hasMatch()) << id.toStdString();

    // The start-up's version stamp writes the table and reads it back at the next start.
    const QByteArray written = shipped.toCSV();
    MessageList back;
    back.loadFromCSVText(QString::fromUtf8(written));
    // Writing again must give the same bytes. The loop below also compares the texts, since a loss
    // that both writings share would not show here.
    EXPECT_EQ(back.toCSV(), written);
    ASSERT_EQ(back.count(), shipped.count());
    for (int i = 0; i < shipped.count(); ++i)
        EXPECT_EQ(back.getItems(i).msgText(), shipped.getItems(i).msgText()) << shipped.getItems(i).msgID().toStdString();
}

} // namespace
} // namespace quillon
