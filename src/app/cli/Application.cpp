/*
 * Scans the raw arguments before any Qt application exists, then makes either a core application
 * or the painting library's own.
 */
#include "Application.h"

#include "PaintLibrary.h"

namespace quillon::cli {
namespace {

bool needsPainting(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // "forms" and "serve" count only as the subcommand, in first place; --error-pdf counts
        // anywhere.
        if (a == "--error-pdf" || a.startsWith("--error-pdf=") || (i == 1 && (a == "forms" || a == "serve"))) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (needsPainting(argc, argv)) {
        const PaintEntry* paint = PaintLibrary::load();
        // The caller must handle a null result.
        if (!paint) return nullptr;
        app.reset(paint->makeApplication(&argc, argv));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quillon-cli"));
    return app;
}

} // namespace quillon::cli
