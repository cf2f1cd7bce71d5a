/*
 * Decides whether bytes are UTF-8 or code page 950 text and rewrites them as UTF-8 without a
 * byte-order mark. convertToUtf8() makes the decision in memory; convertFileToUtf8() reads the
 * source whole, has it converted, writes the result if needed and words the outcome for the user.
 * Nothing is written before the conversion has succeeded.
 */
#include "Utf8Conversion.h"

#include "platform/AnsiCodec.h"
#include "platform/FileTexts.h"
#include "platform/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quillon {
namespace {

const QByteArray kBom("\xEF\xBB\xBF");

bool isStrictUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of something kept for a next
    // call: 41 E4 B8 is refused.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() is lazy: the bytes are decoded only when its result becomes a QString, so without
    // this unused variable hasError() would have nothing to tell.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// Strict: any byte sequence code page 950 does not define makes the whole text fail, unlike
// the lossy decoder the rest of the program uses for its own "ANSI" files.
bool strictAnsiToUtf8(const QByteArray& in, QByteArray& out)
{
    QString text;
    if (!fromAnsiStrict(in, text)) {
        out.clear();
        return false;
    }
    out = text.toUtf8();
    return true;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    return writeOutputFile(path, bytes);
}

QString messageFor(Utf8Outcome outcome, const QString& source, const QString& destination)
{
    switch (outcome) {
    case Utf8Outcome::Unchanged:
        // Both paths go into one arg() call, so a "%2" inside the source path is not taken for a
        // placeholder.
        return QStringLiteral("檔案 %1 已是沒有 BOM 符號的 UTF-8 文字, 已寫入 %2.").arg(source, destination);
    case Utf8Outcome::BomRemoved: return QStringLiteral("已移除 %1 的 UTF-8 BOM 符號, 結果寫入 %2.").arg(source, destination);
    case Utf8Outcome::FromAnsi:
        return QStringLiteral("檔案 %1 是 Big5 (CP950) 文字, 已轉成沒有 BOM 符號的 UTF-8 寫入 %2.").arg(source, destination);
    case Utf8Outcome::NotText: return QStringLiteral("檔案 %1 既不是 UTF-8 也不是 Big5 (CP950) 文字, 未做任何變更.").arg(source);
    case Utf8Outcome::ReadFailed: return cannotReadFileText(source, PathInText::Plain) + QStringLiteral(", 未做任何變更.");
    case Utf8Outcome::WriteFailed:
        return cannotWriteFileText(destination, PathInText::Plain) + QStringLiteral(", 該檔案維持原狀.");
    }
    return {};
}

} // namespace

Utf8Conversion convertToUtf8(const QByteArray& content)
{
    QByteArrayView rest(content);
    bool hadBom = false;
    // A loop, because marks may be repeated: EF BB BF EF BB BF 41 becomes 41.
    while (rest.startsWith(kBom)) {
        rest = rest.sliced(kBom.size());
        hadBom = true;
    }
    // UTF-8 is tried first, so plain ASCII and empty content count as Unchanged.
    if (isStrictUtf8(rest)) return {hadBom ? Utf8Outcome::BomRemoved : Utf8Outcome::Unchanged, rest.toByteArray()};
    QByteArray converted;
    // A byte-order mark already claims UTF-8, so marked content that fails the test above is
    // NotText and is not tried as code page 950.
    if (!hadBom && strictAnsiToUtf8(content, converted)) return {Utf8Outcome::FromAnsi, converted};
    return {Utf8Outcome::NotText, {}};
}

Utf8ConversionReport convertFileToUtf8(const QString& source, const QString& destination)
{
    const auto report = [&](Utf8Outcome outcome) {
        return Utf8ConversionReport{outcome, messageFor(outcome, source, destination)};
    };
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) return report(Utf8Outcome::ReadFailed);
    const QByteArray content = in.readAll();
    // readAll() cannot report a failure itself; a part of the file must not pass for the whole.
    if (in.error() != QFileDevice::NoError) return report(Utf8Outcome::ReadFailed);
    in.close();

    const Utf8Conversion conversion = convertToUtf8(content);
    if (conversion.outcome == Utf8Outcome::NotText) return report(Utf8Outcome::NotText);
    // A destination that does not exist has an empty canonical path, which never equals that of
    // the source just read.
    const bool sameFile = QFileInfo(source).canonicalFilePath() == QFileInfo(destination).canonicalFilePath();
    if (sameFile && conversion.bytes == content) return report(conversion.outcome);
    if (!writeWhole(destination, conversion.bytes)) return report(Utf8Outcome::WriteFailed);
    return report(conversion.outcome);
}

} // namespace quillon
