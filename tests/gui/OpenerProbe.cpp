// The program the Windows tests of the desktop shell start, and register for a file type of
// their own: it writes the arguments it was started with, one a line in UTF-8, and whether it
// has a console window of its own ("console window" / "no console window"), to
// $QUILLON_OPENER_RECORD.
#include <QCoreApplication>
#include <QSaveFile>

#include <windows.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QSaveFile record(qEnvironmentVariable("QUILLON_OPENER_RECORD"));
    if (!record.open(QIODevice::WriteOnly)) return 1;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) record.write(argument.toUtf8() + '\n');
    record.write(GetConsoleWindow() ? "console window\n" : "no console window\n");
    return record.commit() ? 0 : 1;
}
