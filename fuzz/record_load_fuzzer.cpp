// Arbitrary bytes as a structured file (routed to two record types and the collectors)
// and as a field-definition text. Neither may crash or hang.
#include "platform/Error.h"
#include "record/EngineSettings.h"
#include "record/RecordType.h"
#include "record/StructuredFile.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

using namespace quillon;

namespace {

void walk(RecordType& r)
{
    if (!r.activeRecord()) return;
    for (r.first(); !r.atEnd(); r.next()) {
        for (Field* f : r.fields()) {
            (void)f->text();
            (void)f->asNumber();
            (void)f->beautifyStr();
            (void)f->valueMatchDataType();
        }
    }
    (void)r.fieldNameAndData();
    (void)r.checkUnique();
    (void)r.existErrorDataType();
    // The body is empty because the point is that stepping back from the last record reaches
    // atStart and ends.
    for (r.last(); !r.atStart(); r.prior()) {}
}

// The bits of mode choose the reading: bit 0 the line break, bit 1 fixed-length records, bit 2 the
// fetching of unique errors, and the high four bits the record length. For example 0x53 gives LF
// and fixed records of length 5, with unique errors not fetched.
void loadAsFile(QByteArrayView bytes, uint8_t mode)
{
    QTemporaryFile file;
    if (!file.open()) return;
    file.write(bytes.data(), bytes.size());
    // The structured file is given only the name, so the buffered bytes must be on disk before it
    // reads.
    file.flush();

    setLineBreakMode(mode & 1 ? LineBreak::Lf : LineBreak::CrLf);
    StructuredFile sf;
    sf.setDataFileName(file.fileName());
    if (mode & 2) {
        sf.setFileReadMode(ReadMode::FixedLength);
        // The shift leaves 0 to 15, so a zero length is tried as well.
        sf.setFileRecordLength(int(mode >> 4));
    }
    RecordType a, b, leaked, refused;
    a.setFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"),
                                     QStringLiteral("R_03,NUMBER,1,資料別"), QStringLiteral("R_04,DATE,7,日期")});
    a.setUnique(QStringLiteral("R_01;R_02"));
    a.setCheckFieldValue(true);
    a.setFetchUniqueError(mode & 4);
    b.setFieldDefineText(QStringList{QStringLiteral("X,STRING,3,x"), QStringLiteral("Y,NUMBER,2,y")});
    leaked.setFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,g")});
    refused.setFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,g")});
    for (RecordType* r : {&a, &b, &leaked, &refused}) r->loaded();
    a.onRecordFetchBytes = [](RecordType&, int, QByteArrayView l, bool& accept) { accept = l.startsWith('1'); };
    // The two tests overlap: "123" passes both, while an empty line passes only this one, 0 being
    // a multiple of 3.
    b.onRecordFetchBytes = [](RecordType&, int, QByteArrayView l, bool& accept) { accept = l.size() % 3 == 0; };
    b.setStructFile(&sf);
    a.setStructFile(&sf);
    sf.setLeakedRecord(&leaked);
    sf.setLoadingErrorRecord(&refused);
    sf.onLoadingRecordWithBytes = [](StructuredFile&, int n, QByteArrayView l, bool& accept, bool& stop) {
        accept = !l.endsWith('!');
        // Bounds the work on inputs made of very many short lines.
        stop = n > 5000;
    };
    try {
        sf.execute();
    } catch (const Error&) {}
    // Runs after a failed execute too, so half-loaded records are walked as well.
    for (RecordType* r : {&a, &b, &leaked, &refused}) walk(*r);
    setLineBreakMode(LineBreak::CrLf);
}

void loadAsDefinition(QByteArrayView bytes, uint8_t mode)
{
    setTextMode(mode & 8 ? EngineTextMode::Ansi : EngineTextMode::Utf8);
    RecordType r;
    r.setFieldDefineText(QString::fromUtf8(bytes));
    // The definition text is arbitrary, so A and B may name fields it never defines.
    r.setUnique(QStringLiteral("A;B"));
    try {
        r.loaded();
    } catch (const Error&) {}
    walk(r);
    (void)r.listAllField();
    setTextMode(EngineTextMode::Utf8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    // Both loaders get the same bytes after the mode byte; a one-byte input gives them an empty
    // view.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    loadAsFile(bytes, mode);
    loadAsDefinition(bytes, mode);
    return 0;
}
