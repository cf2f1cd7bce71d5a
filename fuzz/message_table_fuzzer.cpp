// The message table file as it comes out of c01.dat: any bytes, read as UTF-8, through the
// CSV dialect and into the table; then every message is looked up and formatted, and the
// table written back must read as the same table (written again, the same bytes).
#include "environment/MessageCsv.h"
#include "environment/MessageTable.h"
#include "platform/Error.h"
#include "platform/MessageFormat.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)quillon::parseMessageCsv(text);
    quillon::MessageList items;
    try {
        items.loadFromCSVText(text);
    } catch (const quillon::Error&) {
        return 0;
    }
    for (int i = 0; i < items.count(); ++i) {
        const QString msg = items.getMsg(items.getItems(i).msgID());
        (void)quillon::formatMessage(msg, {QStringLiteral("a"), 1, 2.5});
        (void)quillon::formatMessage(msg, {});
    }
    const QByteArray written = items.toCSV();
    quillon::MessageList back;
    back.loadFromCSVText(QString::fromUtf8(written));
    if (back.toCSV() != written) __builtin_trap();
    return 0;
}
