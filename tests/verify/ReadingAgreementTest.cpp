// The format check and the record engine read a line the same way: every line the check
// passes gives the engine, field by field, the values the check looked at.
#include "FilingFixture.h"
#include "formatdef/Definitions.h"
#include "formatdef/FieldSplitter.h"
#include "formatdef/FormatCheck.h"
#include "record/RecordType.h"
#include "verify/FilingLayouts.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

struct Reading {
    const char* what;
    QString line;
    QString (*layout)();
    bool passes; // by the format check
};

int formatCheck(const QString& line)
{
    const QByteArray filing = (headerCard() + "\r\n" + line + "\r\n").toUtf8();
    return checkTextFormatBytes(filing, embeddedDefinitions().get(), {});
}

TEST(ReadingAgreement, CheckedValuesAreTheEnginesValues)
{
    const Reading readings[] = {
        {"valid 02 card", card02(), pageAQ2DefinitionText, true},
        {"valid header", headerCard(), pageAQ0DefinitionText, true},
        {"a quote inside a name", card02({{"R_05", QStringLiteral("陳\"美\"玲")}}), pageAQ2DefinitionText, true},
        {"a name in quotes", card02({{"R_05", QStringLiteral("\"陳美玲\"")}}), pageAQ2DefinitionText, true},
        // Read as quoted, the ID was "BADID" of kind 0; the engine reads 12345675 of kind 4.
        {"a quoted run of fields", QStringLiteral("76397250|0000002|2|01|\"|12345675|4|1|1|1|1|1|0|1|1\"|BADID|0|1||||||||||"),
         pageAQ2DefinitionText, false},
        // 52 characters with the quotes: longer than the 50 of the name.
        {"a quoted name of 50 characters", card02({{"R_05", "\"" + QString(50, u'名') + "\""}}), pageAQ2DefinitionText, false},
        {"a quoted name holding a bar", card02({{"R_05", QStringLiteral("\"陳|美玲\"")}}), pageAQ2DefinitionText, false},
    };
    FieldSplitter splitter;
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.what);
        const int code = formatCheck(r.line);
        ASSERT_EQ(code == kFormatPassed, r.passes) << code;
        if (!r.passes) continue;

        RecordType record;
        record.setFieldDefineText(r.layout());
        record.loaded();
        record.addGarbageData(2, r.line.toUtf8());
        record.first();
        const std::vector<QStringView>& checked = splitter.split(r.line);
        const int values = record.fieldCount() - 1; // FromLineNo last
        ASSERT_EQ(qsizetype(checked.size()), values);
        for (int k = 0; k < values; ++k) {
            const Field& f = record.fieldByIndex(k);
            const QString want = checked[size_t(k)].toString().leftJustified(f.dataLen(), u' ');
            EXPECT_EQ(f.asString(), want) << f.fieldName().toStdString();
        }
    }
}

} // namespace
