// error_dialog_bench FILE: the desktop program's Verify command on FILE through to the error
// dialog shown and painted, as a user sees it; prints the seconds it took and the dialog's
// line count. bench/error_dialog_bench.sh sets it against quillon-cli on the same filing.
#include "environment/FolderLayout.h"
#include "reports/ReportEngine.h"
#include "support/FakeSeams.h"
#include "ui/ContactTexts.h"
#include "ui/ErrorDialog.h"
#include "ui/LineListView.h"
#include "ui/MainWindow.h"
#include "ui/QtSeams.h"
#include "verify/FilingModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillon;

namespace {

// Shows the list in a real dialog, waits until its lines are painted, and closes it.
class ShownErrorList final : public ErrorListView {
public:
    explicit ShownErrorList(const Seams& seams) : dialog(seams) {}
    void showErrorList(const QString& framedText, const QString& ban) override
    {
        dialog.setErrorList(framedText, ban);
        dialog.show();
        dialog.listView()->viewport()->repaint();
        QApplication::processEvents();
        shownAfter = clock.elapsed();
        lines = dialog.listView()->lineCount();
        dialog.hide();
    }
    ErrorDialog dialog;
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    qsizetype lines = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: error_dialog_bench FILE\n");
        return 2;
    }
    installFontSubstitutions();
    QTemporaryDir tree;
    setProgramFolder(tree.filePath(QStringLiteral("KOVA/ORV/BIN/")));

    test::FakeSeams fake;
    QtSeams desktop;
    Seams seams = fake.seams();
    seams.notices = &desktop; // the long steps beside the window, as the program runs them
    ShownErrorList shown(seams);
    seams.errorList = &shown;
    fake.openAnswers.push_back(QString::fromLocal8Bit(argv[1]));

    FilingModule data;
    MainWindow form(seams, ContactTexts{}, &data);
    shown.clock.start();
    form.verifyAction()->trigger();
    if (shown.shownAfter < 0) {
        std::fprintf(stderr, "no error list was shown\n");
        return 1;
    }
    std::printf("%.3f %lld\n", double(shown.shownAfter) / 1000.0, static_cast<long long>(shown.lines));
    return 0;
}
