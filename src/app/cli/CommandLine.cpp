/*
 * Wraps QCommandLineParser so that bad arguments end in a UsageError worded in one style, prefixed
 * with the command's name. Options must be registered through addFlag and addValue before parse,
 * which checks a trailing value option itself and leaves the rest to Qt.
 */
#include "CommandLine.h"

#include "Usage.h"

#include <cstdio>

namespace quillon::cli {

namespace {

QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

CommandLine::CommandLine(QString command, const char* help) : m_command(std::move(command)), m_help(help)
{
    // Makes -abc mean -a -b -c.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    addFlag({QStringLiteral("h"), QStringLiteral("help")});
}

void CommandLine::addFlag(const QStringList& names)
{
    m_parser.addOption(QCommandLineOption(names));
}

void CommandLine::addValue(const QStringList& names, const QString& valueName)
{
    m_parser.addOption(QCommandLineOption(names, QString(), valueName));
    // Kept in the dashed form the user types, so parse can compare arguments directly.
    for (const QString& n : names) m_valueOptions.append(dashed(n));
}

bool CommandLine::parse(const QStringList& args)
{
    // The parser's own message for a value option at the end is worded otherwise.
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    const QStringList options = end < 0 ? args : args.mid(0, end);
    if (!options.isEmpty() && m_valueOptions.contains(options.last()))
        throw UsageError(QStringLiteral("%1: %2 needs a value").arg(m_command, options.last()));

    // Qt skips the first entry as the program name, so one is put in front.
    if (!m_parser.parse(QStringList{QStringLiteral("quillon-cli")} + args)) {
        const QStringList unknown = m_parser.unknownOptionNames();
        if (!unknown.isEmpty()) throw UsageError(QStringLiteral("%1: unknown option %2").arg(m_command, dashed(unknown.first())));
        QString text = m_parser.errorText();
        // Drops the full stop and the capital so that Qt's sentence reads on after the prefix.
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        if (!text.isEmpty()) text[0] = text[0].toLower();
        throw UsageError(m_command + QStringLiteral(": ") + text);
    }
    if (m_parser.isSet(QStringLiteral("help"))) {
        std::fputs(m_help, stdout);
        // False tells the caller that the help was printed.
        return false;
    }
    return true;
}

} // namespace quillon::cli
