#include "environment/IniLines.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillon {
namespace {

TEST(IniLines, SettingAKeyChangesOnlyItsLine)
{
    const struct {
        const char* before;
        const char* value;
        const char* after;
    } cases[] = {
        // the value part is replaced, the key's own spelling and the break stay
        {"[SSL]\r\nproxy_ip = old\r\nX=1\r\n", "new", "[SSL]\r\nproxy_ip =new\r\nX=1\r\n"},
        // a missing key goes after the section's last line that is not blank
        {"[SSL]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n", "new", "[SSL]\r\nX=1\r\nPROXY_IP=new\r\n\r\n[B]\r\nY=2\r\n"},
        // a missing section goes at the end, with the file's own breaks
        {"; note\n[A]\nY=2\n", "new", "; note\n[A]\nY=2\n[SSL]\nPROXY_IP=new\n"},
        // a last line without a break gets one before anything is added
        {"[SSL]\r\nX=1", "new", "[SSL]\r\nX=1\r\nPROXY_IP=new\r\n"},
        // an empty file is written with CR LF
        {"", "new", "[SSL]\r\nPROXY_IP=new\r\n"},
        // only the first section of the name counts, and only the first key in it
        {"[ssl]\nPROXY_IP=a\nPROXY_IP=b\n[SSL]\nPROXY_IP=c\n", "new", "[ssl]\nPROXY_IP=new\nPROXY_IP=b\n[SSL]\nPROXY_IP=c\n"},
        // a commented-out key and the same key of another section are other lines
        {"[A]\nPROXY_IP=a\n[SSL]\n;PROXY_IP=old\n", "new", "[A]\nPROXY_IP=a\n[SSL]\n;PROXY_IP=old\nPROXY_IP=new\n"},
        // lone CR breaks are kept as they are
        {"[SSL]\rPROXY_IP=old\rX=1", "new", "[SSL]\rPROXY_IP=new\rX=1"},
        // a byte-order mark before the header does not hide the section
        {"\xEF\xBB\xBF[SSL]\nPROXY_IP=old\n", "new", "\xEF\xBB\xBF[SSL]\nPROXY_IP=new\n"},
    };
    for (const auto& c : cases) {
        IniLines lines{QByteArray(c.before)};
        EXPECT_TRUE(lines.setValue("SSL", "PROXY_IP", c.value)) << c.before;
        EXPECT_EQ(lines.bytes(), QByteArray(c.after)) << c.before;
        EXPECT_EQ(lines.value("SSL", "PROXY_IP"), QByteArray(c.value)) << c.before;
    }
}

TEST(IniLines, AValueAlreadyThereChangesNothing)
{
    for (const char* before : {"[SSL]\r\nPROXY_IP=same\r\n", "[ SSL ]\nPROXY_IP =  same  \n", "[SSL]\nPROXY_IP=\"same\"\n"}) {
        IniLines lines{QByteArray(before)};
        EXPECT_FALSE(lines.setValue("SSL", "PROXY_IP", "same")) << before;
        EXPECT_EQ(lines.bytes(), QByteArray(before));
    }
}

TEST(IniLines, ReadsLikeTheSuitesOtherPrograms)
{
    const IniLines lines{QByteArray("[A]\nK=a\n[SSL]\n  Proxy_Port\t=\t\"8080\" \nEMPTY=\nNOEQUALS\n")};
    EXPECT_EQ(lines.value("ssl", "PROXY_PORT"), QByteArray("8080"));
    EXPECT_EQ(lines.value("SSL", "EMPTY"), QByteArray(""));
    EXPECT_EQ(lines.value("SSL", "K"), std::nullopt);
    EXPECT_EQ(lines.value("SSL", "NOEQUALS"), std::nullopt);
    EXPECT_EQ(lines.value("B", "K"), std::nullopt);
}

TEST(IniLines, AValueWithALineBreakIsRefused)
{
    IniLines lines{QByteArray("[SSL]\n")};
    for (const QByteArray& value : {QByteArray("a\r\n[X]"), QByteArray("a\nK=1"), QByteArray("a\rb"), QByteArray("a\0b", 3)}) {
        EXPECT_FALSE(IniLines::isWritable(value));
        EXPECT_THROW(lines.setValue("SSL", "PROXY_IP", value), std::invalid_argument);
    }
    EXPECT_EQ(lines.bytes(), QByteArray("[SSL]\n"));
}

} // namespace
} // namespace quillon
