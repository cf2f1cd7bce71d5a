// The message table file as it comes out of c01.dat: any bytes, read as UTF-8, through the
// CSV dialect and into the table; then every message is looked up and formatted.
#include "startup/MarlowMessages.h"
#include "startup/MessageCsv.h"
#include "startup/MessageFormat.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)quillon::ParseMessageCsv(text);
    quillon::TMessageItems items;
    try {
        items.LoadFromCSVText(text);
    } catch (const quillon::Error&) {
        return 0;
    }
    for (int i = 0; i < items.Count(); ++i) {
        const QString msg = items.GetMsg(items.GetItems(i).MsgID());
        (void)quillon::FormatMessage(msg, {QStringLiteral("a"), 1, 2.5});
        (void)quillon::FormatMessage(msg, {});
    }
    (void)items.ToCSV();
    return 0;
}
