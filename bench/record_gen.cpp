// record_gen <file> [lines] [BAN]: writes a synthetic delimited filing.
#include "record_filing.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Only the file name is required. Exit code 2 marks a usage error, while 1 further down means
    // that writeFiling could not open the output file.
    if (argc < 2) {
        std::fprintf(stderr, "usage: record_gen <file> [lines=1000000] [BAN=12345675]\n");
        return 2;
    }
    const int lines = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const QByteArray ban = argc > 3 ? QByteArray(argv[3]) : QByteArray("12345675");
    const qint64 bytes = quillon::bench::writeFiling(QString::fromLocal8Bit(argv[1]), lines, ban);
    if (bytes < 0) return 1;
    std::printf("%d lines, %lld bytes\n", lines, static_cast<long long>(bytes));
    return 0;
}
