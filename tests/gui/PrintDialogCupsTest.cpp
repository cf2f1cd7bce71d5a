// The print dialog printing through a real CUPS queue: a private scheduler with the cups-pdf
// virtual printer, whose output PDFs are then read back. Skipped where that cannot run (no
// cupsd, no cups-pdf backend, or not allowed to run the backend).
#include "ui/PrintDialog.h"

#include "environment/FolderLayout.h"
#include "reports/FormsTestSupport.h"
#include "support/FakeSeams.h"
#include "support/TestFiles.h"
#include "ui/GradientButton.h"
#include "verify/FilingModule.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quillon;
using namespace quillon::test;

namespace {

const QString kQueue = QStringLiteral("QuillonPDF");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

// A scheduler of our own, listening on a socket in a temporary folder. It must exist before
// Qt's print support first asks CUPS for printers, so it is started once for the program.
class PrivateCups {
public:
    static PrivateCups& instance()
    {
        static PrivateCups cups;
        return cups;
    }
    bool ready() const { return m_ready; }
    const QString& why() const { return m_why; }
    // cups-pdf writes into the PDF folder of the submitting user's home.
    QString outputFolder() const { return QDir::homePath() + "/PDF/"; }

    ~PrivateCups()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

private:
    PrivateCups()
    {
        m_why = start();
        m_ready = m_why.isEmpty();
    }
    // Empty when the queue is ready, else why it is not.
    QString start()
    {
        if (QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/bin"}).isEmpty()) return QStringLiteral("no cupsd");
        if (!QFileInfo::exists(kBackend) || !QFileInfo::exists(kPpd)) return QStringLiteral("no cups-pdf backend");
        // The backend is private to root; a scheduler of another user cannot start it.
        if (geteuid() != 0) return QStringLiteral("cups-pdf runs only under a scheduler started by root");
        const QString d = m_dir.path();
        for (const char* sub : {"root", "spool", "cache", "state", "log", "tmp"}) QDir(d).mkpath(sub);
        // Filters run as the scheduler's unprivileged user: they must reach the spool and temp folders.
        QFile::setPermissions(d, QFileDevice::Permissions(0x7755));
        QFile::setPermissions(d + "/tmp", QFileDevice::Permissions(0x7777));
        m_socket = d + "/cups.sock";
        writeBytes(d + "/root/cupsd.conf", ("Listen " + m_socket
                                            + "\nLogLevel warn\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
                                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                               .toUtf8());
        writeBytes(d + "/root/cups-files.conf",
                   ("ServerRoot " + d + "/root\nRequestRoot " + d + "/spool\nCacheDir " + d + "/cache\nStateDir " + d
                    + "/state\nTempDir " + d + "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d
                    + "/log/access_log\nPageLog " + d + "/log/page_log\nSystemGroup root\nSandboxing Relaxed\n")
                       .toUtf8());
        m_daemon.start("cupsd", {"-f", "-c", d + "/root/cupsd.conf", "-s", d + "/root/cups-files.conf"});
        if (!m_daemon.waitForStarted(5000)) return QStringLiteral("cupsd did not start");
        for (QDeadlineTimer t(10000); !QFileInfo::exists(m_socket) && !t.hasExpired();) QThread::msleep(100);
        qputenv("CUPS_SERVER", m_socket.toUtf8());
        QProcess admin;
        admin.start("lpadmin", {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kPpd});
        if (!admin.waitForFinished(15000) || admin.exitCode() != 0) return QStringLiteral("lpadmin failed");
        return {};
    }

    QTemporaryDir m_dir{"/tmp/qcups-XXXXXX"};
    QString m_socket;
    QProcess m_daemon;
    bool m_ready = false;
    QString m_why;
};

struct Environment : FontsEnvironment {
    void SetUp() override
    {
        FontsEnvironment::SetUp();
        PrivateCups::instance();
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

TEST(PrintDialogCupsTest, PrintsBothFormsOnTheChosenPrinter)
{
    PrivateCups& cups = PrivateCups::instance();
    if (!cups.ready()) GTEST_SKIP() << cups.why().toStdString();
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(kQueue));

    QTemporaryDir dir;
    setProgramFolder(dir.filePath("P/E"));
    FakeSeams fake;
    fake.writeString(kSystemRegistryKey, "VUploadPath", dir.filePath("out") + "/");
    fake.printers = QPrinterInfo::availablePrinterNames();
    const QString filing = dir.filePath("76397250.C01");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_SOURCE_DIR") + "/samples/clean/76397250.C01", filing));
    const QString csv = dir.filePath("TmpTaxAdd.dat");
    ASSERT_TRUE(writeBytes(csv, "A03,財政部臺北國稅局,臺北市中正區中華路一段2號,中正分局,10066,00\r\n"));

    FilingModule data;
    PrintDialog dialog(fake.seams(), &data);
    dialog.job().taxOfficeLookup = plainTaxOfficeLookup(csv);
    dialog.setPrinterChooser([](QPrinter& printer) {
        printer.setPrinterName(kQueue);
        return true;
    });
    dialog.show();
    fake.openAnswers.push_back(filing);
    dialog.openFileButton()->click();
    qobject_cast<QRadioButton*>(dialog.outputGroup().buttons()->button(int(OutputKind::Printer)))->click();
    qobject_cast<QRadioButton*>(dialog.copiesGroup().buttons()->button(1))->click(); // 一式二份

    // cups-pdf names a file after its job's title and number, so a run may rewrite a file an
    // earlier run left: what is new is what was written from now on.
    const QString out = cups.outputFolder();
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    dialog.printAllButton()->click();
    EXPECT_TRUE(fake.shownOf("app-error").isEmpty());

    QStringList printed;
    for (QDeadlineTimer t(60000); !t.hasExpired(); QThread::msleep(250)) {
        printed.clear();
        for (const QFileInfo& f : QDir(out).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed))
            if (f.lastModified() >= start) printed.append(f.filePath());
        if (printed.size() >= 2 && pdfPageCount(printed.last()) > 0) break;
    }
    ASSERT_EQ(printed.size(), 2) << "one job for the label, one for the delivery form";
    for (const QString& f : printed) {
        // Two copies of a one-page form, each an A4 page.
        EXPECT_EQ(pdfPageCount(f), 2) << f.toStdString();
        QProcess info;
        info.start("pdfinfo", {f});
        ASSERT_TRUE(info.waitForFinished(30000));
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("(A4)"));
        // QUILLON_FORMS_OUT keeps the printed files for looking at them.
        const QString keep = qEnvironmentVariable("QUILLON_FORMS_OUT");
        if (!keep.isEmpty()) QFile::copy(f, keep + "/printed-" + QFileInfo(f).fileName());
        QFile::remove(f);
    }
    resetProgramFolder();
}
