#include "ui/ErrorDialog.h"

#include "platform/AnsiCodec.h"
#include "platform/Error.h"
#include "platform/Seams.h"
#include "reports/ErrorListReport.h"
#include "environment/FolderLayout.h"
#include "ui/DialogParts.h"
#include "verify/ErrorListText.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QFontMetrics>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

namespace quillon {

namespace {

constexpr int kClientWidth = 680, kClientHeight = 502;
constexpr int kButtonHeight = 29;
// The layout rule counts the window's outer height; this much of it is title bar and borders.
constexpr int kFrameHeight = 34;

int realScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

} // namespace

ErrorDialog::ErrorDialog(const Seams& seams, QWidget* parent)
    : QDialog(parent), m_seams(seams), m_screenWidth(&realScreenWidth)
{
    setWindowTitle(QStringLiteral("【 錯   誤   清   單 】ErrorList "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(669, 459);
    resize(kClientWidth, kClientHeight);

    Memo1 = makeReadOnlyMemo(this, QTextEdit::NoWrap);

    const QFont buttonFont = uiFont(kKaiFont, 16, true);
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(buttonFont);
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button(QStringLiteral("列印錯誤清單 &Print"), "BitBtn1");
    BitBtn3 = button(QStringLiteral("存       檔  &Save"), "BitBtn3");
    BitBtn2 = button(QStringLiteral("結       束  &Close"), "BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, &ErrorDialog::bitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ErrorDialog::bitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

    m_print = [this](const QStringList& lines, const QString& ban) { printErrLst(lines, ban, m_seams); };
    formResize();
}

ErrorDialog::ButtonPlaces ErrorDialog::layoutFor(int clientWidth, int screenWidth)
{
    const int threshold = screenWidth == 800 ? 669 : 1000;
    if (clientWidth > threshold) {
        // Nearest integer, ties to even (the default rounding mode).
        const int w = int(std::nearbyint(clientWidth / 3.0));
        return {1, w, w, w, 2 * w, w};
    }
    return {1, 222, 223, 222, 439, 222};
}

void ErrorDialog::formResize()
{
    const int memoHeight = qMax(0, height() + kFrameHeight - 65);
    Memo1->setGeometry(0, 0, width(), memoHeight);
    const ButtonPlaces p = layoutFor(width(), m_screenWidth ? m_screenWidth() : realScreenWidth());
    const int top = height() - kButtonHeight;
    BitBtn1->setGeometry(p.printLeft, top, p.printWidth, kButtonHeight);
    BitBtn3->setGeometry(p.saveLeft, top, p.saveWidth, kButtonHeight);
    BitBtn2->setGeometry(p.closeLeft, top, p.closeWidth, kButtonHeight);
}

void ErrorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    formResize();
}

void ErrorDialog::setErrorList(const QString& framedText, const QString& ban)
{
    m_ban = ban;
    m_lines = errorListBodyLines(framedText);
    Memo1->clear();
    Memo1->setPlainText(m_lines.join(QLatin1Char('\n')));
    // Every line one cell high, whichever fonts its characters come from, so columns of
    // the framed text stay in step.
    QTextBlockFormat block;
    block.setLineHeight(QFontMetrics(Memo1->font()).height(), QTextBlockFormat::FixedHeight);
    QTextCursor cursor(Memo1->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(block);
}

void ErrorDialog::showErrorList(const QString& framedText, const QString& ban)
{
    setErrorList(framedText, ban);
    exec();
}

void ErrorDialog::bitBtn1Click()
{
    try {
        if (m_print) m_print(m_lines, m_ban);
    } catch (const Error& e) {
        m_seams.boxes->showApplicationError(e.message());
    } catch (const std::exception& e) {
        m_seams.boxes->showApplicationError(QString::fromLocal8Bit(e.what()));
    }
}

void ErrorDialog::bitBtn3Click()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("錯誤清單 *.TXT|*.TXT");
    request.initialFolder = folders().programFolder();
    request.fileName = folders().programFolder() + m_ban + QStringLiteral("_Error.TXT");
    const std::optional<QString> chosen = m_seams.files->saveFile(request);
    if (!chosen || chosen->isEmpty()) return;

    // Each line followed by CR LF, in the ANSI code page; an existing file is replaced.
    QString text;
    for (const QString& line : m_lines) text += line + QStringLiteral("\r\n");
    QSaveFile file(*chosen);
    if (!file.open(QIODevice::WriteOnly) || file.write(toAnsi(text)) < 0 || !file.commit())
        m_seams.boxes->showApplicationError(QStringLiteral("無法建立檔案 ") + *chosen);
}

} // namespace quillon
