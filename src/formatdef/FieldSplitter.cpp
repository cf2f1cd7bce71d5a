#include "formatdef/FieldSplitter.h"

namespace quillon {

const std::vector<QStringView>& FieldSplitter::split(QStringView line)
{
    m_fields.clear();
    const char16_t* data = line.utf16();
    const qsizetype n = line.size();
    if (n == 0) return m_fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == u'|') {
            m_fields.push_back(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    // After the last '|' the rest of the line, empty when the line ends with one.
    m_fields.push_back(line.sliced(start));
    return m_fields;
}

} // namespace quillon
