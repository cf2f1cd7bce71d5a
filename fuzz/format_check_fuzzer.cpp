// Arbitrary bytes through the format check. The first byte picks the options; with its bit 3
// set the rest is taken as a definitions document instead, checked against a fixed filing.
// Each input is checked twice, from its bytes and from its decoded text: the two readings
// must give the same code, report and error.
#include "formatdef/Definitions.h"
#include "formatdef/FormatCheck.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>

namespace {

const QStringView kSelectors[] = {u"C00", u"", u"X00", u"C01"};

const char kFiling[] = "12345678|A000000|name|A|03|1|Y|a|b|c|d|e|f\r\n"
                       "12345678|0000001|1|01|n|d|113|1|114\r\n"
                       "12345678|0000002|2|01|n|A123456789|0|1.23456|1|1|1|0|0|1|1|1|1|1\r\n"
                       "12345678|T01|0001|1|2|3\r\n"
                       "\r\n"
                       "x|y\r\n";

struct Outcome {
    int code = -1;
    QString report;
    QString error;
    bool operator==(const Outcome&) const = default;
};

Outcome checkOnce(QByteArrayView filing, const QJsonObject* definitions, const quillon::FormatCheckOptions& options)
{
    Outcome outcome;
    try {
        outcome.code = quillon::checkTextFormatBytes(filing, definitions, options,
                                                     [&](const QString& text) { outcome.report += text; });
    } catch (const quillon::Error& e) {
        outcome.error = e.message(); // a document error or undecodable text: reported, not a crash
    }
    return outcome;
}

void check(QByteArrayView filing, const QJsonObject* definitions, bool checkFields, QStringView selector)
{
    quillon::FormatCheckOptions options{.checkFields = checkFields, .tableSelector = selector};
    const Outcome bytes = checkOnce(filing, definitions, options);
    options.reading = quillon::FormatCheckReading::DecodedText;
    const Outcome text = checkOnce(filing, definitions, options);
    if (!(bytes == text)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t options = data[0];
    const QByteArrayView rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const bool checkFields = options & 1;
    const QStringView selector = kSelectors[(options >> 1) & 3];
    if (options & 8) {
        try {
            const auto document = quillon::parseDefinitions(rest);
            if (document) check(kFiling, &*document, checkFields, selector);
        } catch (const quillon::Error&) {}
        return 0;
    }
    check(rest, quillon::embeddedDefinitions().get(), checkFields, selector);
    return 0;
}
