#pragma once
// Real PDF readers for the export tests, run with argument lists: on Linux qpdf's and
// poppler's tools beside the test. A Windows test has no such tools: it reads the structure
// and the encryption with the qpdf library it is built with, and leaves the rendered pages
// for the host to look at after the run (reports_HostRenderedPages, host_pages.py).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef _WIN32
#define POINTERHOLDER_TRANSITION 4 // qpdf's smart pointers as std::shared_ptr
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <memory>
#endif

#include <algorithm>
#include <ostream>
#include <string>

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

#ifdef _WIN32
// The file opened by the qpdf library; null when it cannot be read (or not with `password`).
inline std::unique_ptr<QPDF> openPdf(const QString& pdf, const QString& password)
{
    auto q = std::make_unique<QPDF>();
    q->setSuppressWarnings(true);
    try {
        q->processFile(pdf.toUtf8().constData(), password.isEmpty() ? nullptr : password.toUtf8().constData());
    } catch (const std::exception&) {
        return nullptr;
    }
    return q;
}

inline QString roundedSize(double w, double h)
{
    return QStringLiteral("%1 x %2").arg(qRound(w)).arg(qRound(h));
}
#endif

// The number of pages, or -1 when the file cannot be read (or not with `password`).
inline int pdfPageCount(const QString& pdf, const QString& password = {})
{
#ifdef _WIN32
    const auto q = openPdf(pdf, password);
    return q ? int(QPDFPageDocumentHelper(*q).getAllPages().size()) : -1;
#else
    QStringList args;
    if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
    const auto r = runTool(QStringLiteral("pdfinfo"), args << pdf);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(r.out);
    return r.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
#endif
}

// The page sizes in points, one "W x H" per page.
inline QStringList pdfPageSizes(const QString& pdf, const QString& password = {})
{
    QStringList sizes;
#ifdef _WIN32
    const auto q = openPdf(pdf, password);
    if (!q) return sizes;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*q).getAllPages()) {
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        sizes << roundedSize(box.urx - box.llx, box.ury - box.lly);
    }
#else
    QStringList args{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999")};
    if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
    const auto r = runTool(QStringLiteral("pdfinfo"), args << pdf);
    const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = re.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        sizes << QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
#endif
    return sizes;
}

// The sizes in pixels of the pictures on the pages, in page order, one "W x H" each.
inline QStringList pdfImageSizes(const QString& pdf, const QString& password = {})
{
    QStringList sizes;
#ifdef _WIN32
    const auto q = openPdf(pdf, password);
    if (!q) return sizes;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*q).getAllPages())
        for (auto& [name, image] : page.getImages())
            sizes << roundedSize(image.getDict().getKey("/Width").getNumericValue(),
                                 image.getDict().getKey("/Height").getNumericValue());
#else
    QStringList args;
    if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
    const auto r = runTool(QStringLiteral("pdfimages"), args << QStringLiteral("-list") << pdf);
    // page num type width height ...: the pictures, not their soft masks.
    const QRegularExpression re(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s+(\\d+)\\s+(\\d+)\\s"),
                                QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        sizes << QStringLiteral("%1 x %2").arg(m.captured(1), m.captured(2));
    }
#endif
    return sizes;
}

// The encryption as qpdf --show-encryption tells it ("R = 6", "print high resolution:
// allowed", "stream encryption method: AESv3", ...), one fact a line.
inline QString pdfEncryption(const QString& pdf, const QString& password = {})
{
#ifdef _WIN32
    const auto q = openPdf(pdf, password);
    if (!q) return QStringLiteral("cannot open %1").arg(pdf);
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e stream = QPDF::e_none, string = QPDF::e_none, file = QPDF::e_none;
    if (!q->isEncrypted(R, P, V, stream, string, file)) return QStringLiteral("File is not encrypted\n");
    const auto allowed = [](bool yes) { return yes ? QStringLiteral("allowed") : QStringLiteral("not allowed"); };
    const auto method = [](QPDF::encryption_method_e m) {
        switch (m) {
        case QPDF::e_none: return QStringLiteral("none");
        case QPDF::e_rc4: return QStringLiteral("RC4");
        case QPDF::e_aes: return QStringLiteral("AESv2");
        case QPDF::e_aesv3: return QStringLiteral("AESv3");
        default: return QStringLiteral("unknown");
        }
    };
    QStringList lines{QStringLiteral("R = %1").arg(R), QStringLiteral("P = %1").arg(P)};
    const std::pair<const char*, bool> permissions[] = {
        {"extract for accessibility", q->allowAccessibility()}, {"extract for any purpose", q->allowExtractAll()},
        {"print low resolution", q->allowPrintLowRes()},        {"print high resolution", q->allowPrintHighRes()},
        {"modify document assembly", q->allowModifyAssembly()}, {"modify forms", q->allowModifyForm()},
        {"modify annotations", q->allowModifyAnnotation()},     {"modify other", q->allowModifyOther()},
        {"modify anything", q->allowModifyAll()}};
    for (const auto& [what, yes] : permissions) lines << QString::fromLatin1(what) + QStringLiteral(": ") + allowed(yes);
    lines << QStringLiteral("stream encryption method: ") + method(stream)
          << QStringLiteral("string encryption method: ") + method(string)
          << QStringLiteral("file encryption method: ") + method(file);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
#else
    QStringList args;
    if (!password.isEmpty()) args << QStringLiteral("--password=") + password;
    return runTool(QStringLiteral("qpdf"), args << QStringLiteral("--show-encryption") << pdf).out;
#endif
}

// What page `page` (from 1) of a PDF rendered at `dpi` must show: at least `minInk` pixels
// that are not (nearly) white; its size in pixels when given; in each `dark` group one dark
// pixel at least; the `light` pixels light.
struct PageLook {
    int dpi = 72;
    int minInk = 0;
    QSize size{};
    QList<QList<QPoint>> dark{};
    QList<QPoint> light{};
};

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

// Checks `look` on page `page` as poppler renders it: at once on Linux; on Windows the PDF
// and what it must show go to $QUILLON_HOST_PAGES, where the host's poppler checks them after
// the test program has run.
inline void expectPageLook(const QString& pdf, int page, const QString& password, const PageLook& look)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string what = QStringLiteral("%1.%2 page %3")
                                 .arg(QString::fromUtf8(test ? test->test_suite_name() : "?"),
                                      QString::fromUtf8(test ? test->name() : "?"))
                                 .arg(page)
                                 .toStdString();
#ifdef _WIN32
    const QString folder = qEnvironmentVariable("QUILLON_HOST_PAGES");
    ASSERT_FALSE(folder.isEmpty()) << what << ": QUILLON_HOST_PAGES names no folder for the host's check";
    ASSERT_TRUE(QDir().mkpath(folder));
    static int count = 0;
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QCoreApplication::applicationName())
                             .arg(QCoreApplication::applicationPid())
                             .arg(++count);
    QFile::remove(folder + QLatin1Char('/') + name + QStringLiteral(".pdf")); // left by an earlier run
    ASSERT_TRUE(QFile::copy(pdf, folder + QLatin1Char('/') + name + QStringLiteral(".pdf"))) << what;
    const auto points = [](const QList<QPoint>& list) {
        QJsonArray a;
        for (const QPoint& p : list) a.append(QJsonArray{p.x(), p.y()});
        return a;
    };
    QJsonArray dark;
    for (const QList<QPoint>& group : look.dark) dark.append(points(group));
    const QJsonObject request{{"what", QString::fromStdString(what)},
                              {"pdf", name + QStringLiteral(".pdf")},
                              {"page", page},
                              {"dpi", look.dpi},
                              {"password", password},
                              {"minInk", look.minInk},
                              {"size", look.size.isValid() ? QJsonArray{look.size.width(), look.size.height()} : QJsonArray{}},
                              {"dark", dark},
                              {"light", points(look.light)}};
    QFile out(folder + QLatin1Char('/') + name + QStringLiteral(".json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << what;
    out.write(QJsonDocument(request).toJson());
#else
    const QImage image = renderPdfPage(pdf, page, look.dpi, password);
    ASSERT_FALSE(image.isNull()) << what << ": poppler cannot render it";
    if (look.size.isValid()) {
        EXPECT_EQ(image.size(), look.size) << what;
    }
    EXPECT_GE(inkPixels(image), look.minInk) << what;
    const auto dark = [&](const QPoint& p) { return image.valid(p) && qGray(image.pixel(p)) < 128; };
    for (const QList<QPoint>& group : look.dark)
        EXPECT_TRUE(std::any_of(group.begin(), group.end(), dark))
            << what << ": no dark pixel near (" << group[0].x() << ", " << group[0].y() << ")";
    for (const QPoint& p : look.light) EXPECT_FALSE(dark(p)) << what << ": dark at (" << p.x() << ", " << p.y() << ")";
#endif
}

} // namespace quillon::test
