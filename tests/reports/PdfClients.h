#pragma once
// Real PDF readers for the export tests: qpdf and poppler, run with argument lists.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

QT_BEGIN_NAMESPACE
// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace quillon::test {

struct ToolResult {
    int exitCode = -1;
    QString out; // stdout and stderr
};

inline ToolResult runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

// pdfinfo's "Pages:" value, or -1.
inline int pdfPageCount(const QString& pdf, const QString& password = {})
{
    QStringList args;
    if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
    const auto r = runTool(QStringLiteral("pdfinfo"), args << pdf);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(r.out);
    return r.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// pdfinfo's page sizes in points, one "W x H" per page.
inline QStringList pdfPageSizes(const QString& pdf, const QString& password = {})
{
    QStringList args{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999")};
    if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
    const auto r = runTool(QStringLiteral("pdfinfo"), args << pdf);
    QStringList sizes;
    const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = re.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        sizes << QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

// Page `page` (from 1) rendered by pdftoppm at `dpi`; a null image when it fails.
inline QImage renderPdfPage(const QString& pdf, int page, int dpi, const QString& password = {})
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QStringList args{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),   QString::number(page),
                     QStringLiteral("-r"), QString::number(dpi),  QStringLiteral("-png"), QStringLiteral("-singlefile")};
    if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
    if (runTool(QStringLiteral("pdftoppm"), args << pdf << prefix).exitCode != 0) return {};
    return QImage(prefix + QStringLiteral(".png"));
}

// Number of pixels that are not (nearly) white.
inline int inkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 230) ++n;
    return n;
}

} // namespace quillon::test
