/*
 * Checks how pipe-separated dialog filters become Qt filter strings, and that one QtSeams object
 * supplies its own members and keeps a dialog between calls.
 */
#include "ui/QtSeams.h"
#include "ui/WaitDialog.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

TEST(QtSeams, FilterSyntax)
{
    // A pattern with letters keeps its spelling and gains the other case after it, so *.txt gives
    // (*.txt *.TXT), while *.* turns into a bare *.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("*.C01|*.C01|*.*|*.*"), QStringLiteral("*.C01 (*.C01 *.c01);;*.* (*)")},
        {QStringLiteral("錯誤清單 *.TXT|*.TXT"), QStringLiteral("錯誤清單 *.TXT (*.TXT *.txt)")},
        {QStringLiteral("Text|*.txt;*.log"), QStringLiteral("Text (*.txt *.TXT *.log *.LOG)")},
        {QString(), QString()},
    };
    for (const auto& [system, qt] : cases) EXPECT_EQ(toQtFilter(system), qt) << system.toStdString();
}

TEST(QtSeams, DialogsAreMadeOnFirstUseAndKept)
{
    QtSeams seams;
    const Seams s = seams.seams();
    EXPECT_EQ(s.prompts, &seams);
    EXPECT_EQ(s.boxes, &seams.boxes);
    EXPECT_EQ(&seams.vanPrompt(), &seams.vanPrompt());
    EXPECT_EQ(&seams.errorDialog(), &seams.errorDialog());
    seams.showWait(QStringLiteral("x"));
    EXPECT_TRUE(seams.waitDialog().isVisible());
    seams.hideWait();
    EXPECT_FALSE(seams.waitDialog().isVisible());
}

} // namespace
