#pragma once
// The options of one subcommand, parsed by QCommandLineParser in the tool's manner: -h and
// --help print the subcommand's help, an unknown option or a missing value is wrong usage
// named in one line ("verify: unknown option -j").
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace quillon::cli {

class CommandLine {
public:
    CommandLine(QString command, const char* help);

    // A switch (--json) or an option with a value (--jobs N); names without dashes.
    void addFlag(const QStringList& names);
    void addValue(const QStringList& names, const QString& valueName);

    // False when help was asked for (and printed on standard output); throws UsageError on
    // wrong usage.
    bool parse(const QStringList& args);

    bool isSet(const QString& name) const { return m_parser.isSet(name); }
    QString value(const QString& name) const { return m_parser.value(name); }
    QStringList positional() const { return m_parser.positionalArguments(); }
    const QString& command() const { return m_command; }

private:
    QString m_command;
    const char* m_help;
    QCommandLineParser m_parser;
    QStringList m_valueOptions; // with their dashes, as given on the command line
};

} // namespace quillon::cli
