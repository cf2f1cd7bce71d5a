// OrvTransB5ToU8: the byte-order-mark removal tool the Verify command offers. Started with
// the chosen file's path twice, it rewrites the first file into the second as UTF-8 without
// a byte-order mark and says what it did in a message box.
#include "Utf8Conversion.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    const QString title = QStringLiteral("OrvTransB5ToU8");
    if (args.isEmpty() || args.size() > 2) {
        QMessageBox::warning(nullptr, title, QStringLiteral("用法: OrvTransB5ToU8 來源檔案 [目的檔案]"));
        return 2;
    }
    const QString source = args[0];
    const QString destination = args.size() == 2 ? args[1] : args[0];
    const quillon::Utf8ConversionReport report = quillon::convertFileToUtf8(source, destination);
    if (report.succeeded()) QMessageBox::information(nullptr, title, report.message);
    else QMessageBox::warning(nullptr, title, report.message);
    return report.succeeded() ? 0 : 1;
}
