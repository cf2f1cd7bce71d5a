#include "platform/AnsiCodec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace quillon {
namespace {

// iconv descriptors are not thread-safe; one converter per call keeps this simple and the
// texts converted here are small (log lines, error lists).
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray toAnsi(const QString& text)
{
    Iconv cd("CP950", "UTF-16LE");
    QByteArray out;
    if (!cd.ok()) return text.toLatin1();
    out.reserve(text.size() * 2);
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = 0;
    const qsizetype n = text.size();
    char buf[8];
    while (i < n) {
        // Convert one code point at a time so that an unmappable one becomes "?".
        qsizetype len = (QChar::isHighSurrogate(units[i]) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) ? 2 : 1;
        char* inp = const_cast<char*>(reinterpret_cast<const char*>(units + i));
        size_t inLeft = size_t(len) * 2;
        char* outp = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd.get(), &inp, &inLeft, &outp, &outLeft);
        if (r == size_t(-1)) {
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
            out.append('?');
        } else {
            out.append(buf, qsizetype(outp - buf));
        }
        i += len;
    }
    return out;
}

QString fromAnsi(const QByteArray& bytes)
{
    Iconv cd("UTF-16LE", "CP950");
    if (!cd.ok()) return QString::fromLatin1(bytes);
    QString out;
    out.resize(bytes.size() + 1);
    char* inp = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outBase = reinterpret_cast<char*>(out.data());
    char* outp = outBase;
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        size_t r = iconv(cd.get(), &inp, &inLeft, &outp, &outLeft);
        if (r != size_t(-1)) break;
        if (errno == E2BIG) break; // cannot happen: one byte never yields more than one unit
        // An invalid or cut sequence: keep going after a replacement character.
        if (outLeft >= 2) {
            *reinterpret_cast<char16_t*>(outp) = u'\xFFFD';
            outp += 2;
            outLeft -= 2;
        }
        ++inp;
        --inLeft;
    }
    out.resize(qsizetype((outp - outBase) / 2));
    return out;
}

bool fromAnsiStrict(const QByteArray& bytes, QString& text)
{
    Iconv cd("UTF-16LE", "CP950");
    if (!cd.ok()) return false;
    text.resize(bytes.size());
    char* inp = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outBase = reinterpret_cast<char*>(text.data());
    char* outp = outBase;
    size_t outLeft = size_t(text.size()) * 2;
    const bool ok = iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0;
    text.resize(ok ? qsizetype((outp - outBase) / 2) : 0);
    return ok;
}

} // namespace quillon
