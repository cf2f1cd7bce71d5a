#include "startup/UploadIni.h"

#include "environment/IniLines.h"
#include "platform/AnsiCodec.h"
#include "platform/OutputFile.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace quillon {
namespace {

const QByteArray kSection = QByteArrayLiteral("SSL");
const QByteArray kAddressKey = QByteArrayLiteral("PROXY_IP");
const QByteArray kPortKey = QByteArrayLiteral("PROXY_PORT");

// The file's lines; empty lines for a missing file, nullopt for one that cannot be read
// (writing it then would lose what other programs keep there).
std::optional<IniLines> load(const QString& path)
{
    QFile file(path);
    if (!file.exists()) return IniLines();
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() reports a failure only through error(); without this test a partly read file would
    // pass for the whole one and be written back cut short.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return IniLines(bytes);
}

UploadIni keysOf(const IniLines& lines)
{
    return {fromAnsi(lines.value(kSection, kAddressKey).value_or(QByteArray())),
            fromAnsi(lines.value(kSection, kPortKey).value_or(QByteArray()))};
}

bool save(const QString& path, const QByteArray& bytes)
{
    return writeOutputFile(path, bytes);
}

} // namespace

UploadIni UploadIni::read(const QString& path)
{
    const std::optional<IniLines> lines = load(path);
    return lines ? keysOf(*lines) : UploadIni();
}

UploadIni UploadIni::writeProxy(const QString& path, const QString& proxy)
{
    std::optional<IniLines> lines = load(path);
    if (!lines) return {};
    static const QRegularExpression separators(QStringLiteral("[: ]"));
    // "host:8080" gives "host" and "8080"; "host" alone gives an empty port, since value() returns
    // an empty string past the end of the list.
    const QStringList pieces = proxy.split(separators, Qt::SkipEmptyParts);
    const QByteArray address = toAnsi(pieces.value(0));
    const QByteArray port = toAnsi(pieces.value(1));
    // Both pieces are tested before either key is set, so a refused proxy leaves the pair
    // unchanged.
    if (!IniLines::isWritable(address) || !IniLines::isWritable(port)) return keysOf(*lines);
    // Two separate statements, because joining the calls with || would skip the port once the
    // address had changed.
    const bool addressChanged = lines->setValue(kSection, kAddressKey, address);
    const bool portChanged = lines->setValue(kSection, kPortKey, port);
    if (addressChanged || portChanged) save(path, lines->bytes());
    return keysOf(*lines);
}

} // namespace quillon
