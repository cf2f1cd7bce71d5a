// Decrypts a 50 MB AES filing container and a 50 MB legacy file (file to file, as the Verify
// command does) and times `openssl enc -d -aes-256-cbc` on 50 MB of cipher text in the same
// run. Prints the best of a few runs of each and the ratios to the openssl floor.
//   crypto_decrypt_bench [megabytes=50] [runs=3]
#include "crypto/AesCipher.h"
#include "crypto/SealedFiling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <limits>

using namespace quillon;

namespace {

// One number serves the whole program: both filings are encrypted and decrypted with it and the
// AesCipher behind raw.bin is built from it, so what is written here can be read back here.
const QString kVan = QStringLiteral("A23456789");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Returns the fastest of the runs in milliseconds, because other load on the machine can only add
// time. nsecsElapsed() is divided by 1e6, so 2,500,000 ns become 2.5. With zero runs nothing is
// timed and the largest double comes back.
double bestOf(int runs, const std::function<void()>& run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        std::fprintf(stderr, "openssl not found\n");
        return 1;
    }

    QTemporaryDir dir;
    // The cast comes before the multiplication, since 2048 MB would already overflow an int. The
    // array may start uninitialized because fillRange covers it whole: its size is a multiple of
    // 4, so 50 MB are exactly 13,107,200 quint32 values.
    QByteArray plain(qsizetype(megabytes) * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(42);
    rng.fillRange(reinterpret_cast<quint32*>(plain.data()), plain.size() / 4);
    const QString plainPath = dir.filePath(QStringLiteral("plain.C01"));
    const QString containerPath = dir.filePath(QStringLiteral("container.C01"));
    const QString legacyPath = dir.filePath(QStringLiteral("legacy.C01"));
    const QString rawPath = dir.filePath(QStringLiteral("raw.bin"));
    const QString outPath = dir.filePath(QStringLiteral("out.C01"));
    writeFile(plainPath, plain);
    encryptFiling(containerPath, plainPath, kVan);
    encryptFiling(legacyPath, plainPath, kVan, true);
    const AesCipher aes(kVan);
    writeFile(rawPath, aes.encrypt(plain));

    // -K takes hex digits, so the characters of the key are converted: a leading "A" becomes 41.
    // -iv takes hex too, but aesIV() is passed as it stands, so it has to return hex already.
    const QStringList opensslArgs = {QStringLiteral("enc"),
                                     QStringLiteral("-d"),
                                     QStringLiteral("-aes-256-cbc"),
                                     QStringLiteral("-K"),
                                     QString::fromLatin1(aes.aesKey().toLatin1().toHex()),
                                     QStringLiteral("-iv"),
                                     aes.aesIV(),
                                     QStringLiteral("-in"),
                                     rawPath,
                                     QStringLiteral("-out"),
                                     outPath};
    // The floor includes starting the openssl process and its file reading and writing, which
    // makes it comparable with decryptFiling working from file to file.
    const double floorMs = bestOf(runs, [&] {
        QProcess p;
        p.start(openssl, opensslArgs);
        p.waitForFinished(-1);
        if (p.exitCode() != 0) std::fprintf(stderr, "openssl failed\n");
    });
    const double containerMs = bestOf(runs, [&] { decryptFiling(outPath, containerPath, kVan); });
    // Taken before the legacy runs, because they write to the same outPath.
    const bool containerOk = QFile(outPath).size() == plain.size();
    const double legacyMs = bestOf(runs, [&] { decryptFiling(outPath, legacyPath, kVan); });
    const bool legacyOk = QFile(outPath).size() == plain.size();

    std::printf("data: %d MB, best of %d runs\n", megabytes, runs);
    std::printf("openssl enc -d -aes-256-cbc   %9.1f ms  (floor)\n", floorMs);
    std::printf("AES container (Decrypt001)    %9.1f ms  ratio %.2f%s\n", containerMs, containerMs / floorMs,
                containerOk ? "" : "  WRONG OUTPUT");
    std::printf("legacy form (Decrypt001)      %9.1f ms  ratio %.2f%s\n", legacyMs, legacyMs / floorMs,
                legacyOk ? "" : "  WRONG OUTPUT");
    return containerOk && legacyOk ? 0 : 1;
}
