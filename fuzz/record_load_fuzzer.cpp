// Arbitrary bytes as a structured file (routed to two record types and the collectors)
// and as a field-definition text. Neither may crash or hang.
#include "platform/Error.h"
#include "record/EngineSettings.h"
#include "record/StructFile.h"
#include "record/StructRecord.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

using namespace quillon;

namespace {

void Walk(TStructRecord& r)
{
    if (!r.ActiveRecord()) return;
    for (r.First(); !r.Eof(); r.Next()) {
        for (TXField* f : r.Fields()) {
            (void)f->Text();
            (void)f->AsNumber();
            (void)f->BeautifyStr();
            (void)f->ValueMatchDataType();
        }
    }
    (void)r.FieldNameAndData();
    (void)r.CheckUnique();
    (void)r.ExistErrorDataType();
    for (r.Last(); !r.Bof(); r.Prior()) {}
}

void LoadAsFile(QByteArrayView bytes, uint8_t mode)
{
    QTemporaryFile file;
    if (!file.open()) return;
    file.write(bytes.data(), bytes.size());
    file.flush();

    SetLineBreakMode(mode & 1 ? lbLF : lbCRLF);
    TStructFile sf;
    sf.SetDataFileName(file.fileName());
    if (mode & 2) {
        sf.SetFileReadMode(fmFixedLength);
        sf.SetFileRecordLength(int(mode >> 4));
    }
    TStructRecord a, b, leaked, refused;
    a.SetFieldDefineText(QStringList{QStringLiteral("R_01,STRING,8,BAN"), QStringLiteral("R_02,STRING,7,流水號"),
                                     QStringLiteral("R_03,NUMBER,1,資料別"), QStringLiteral("R_04,DATE,7,日期")});
    a.SetUnique(QStringLiteral("R_01;R_02"));
    a.SetCheckFieldValue(true);
    a.SetFetchUniqueError(mode & 4);
    b.SetFieldDefineText(QStringList{QStringLiteral("X,STRING,3,x"), QStringLiteral("Y,NUMBER,2,y")});
    leaked.SetFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,g")});
    refused.SetFieldDefineText(QStringList{QStringLiteral("GARBAGE,STRING,250,g")});
    for (TStructRecord* r : {&a, &b, &leaked, &refused}) r->Loaded();
    a.OnRecordFetchBytes = [](TStructRecord&, int, QByteArrayView l, bool& accept) { accept = l.startsWith('1'); };
    b.OnRecordFetchBytes = [](TStructRecord&, int, QByteArrayView l, bool& accept) { accept = l.size() % 3 == 0; };
    b.SetStructFile(&sf);
    a.SetStructFile(&sf);
    sf.SetLeakedRecord(&leaked);
    sf.SetLoadingErrorRecord(&refused);
    sf.OnLoadingRecordWithBytes = [](TStructFile&, int n, QByteArrayView l, bool& accept, bool& stop) {
        accept = !l.endsWith('!');
        stop = n > 5000;
    };
    try {
        sf.Execute();
    } catch (const Error&) {
    }
    for (TStructRecord* r : {&a, &b, &leaked, &refused}) Walk(*r);
    SetLineBreakMode(lbCRLF);
}

void LoadAsDefinition(QByteArrayView bytes, uint8_t mode)
{
    SetTextMode(mode & 8 ? tmANSI : tmUTF8);
    TStructRecord r;
    r.SetFieldDefineText(QString::fromUtf8(bytes));
    r.SetUnique(QStringLiteral("A;B"));
    try {
        r.Loaded();
    } catch (const Error&) {
    }
    Walk(r);
    (void)r.ListAllField();
    SetTextMode(tmUTF8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    LoadAsFile(bytes, mode);
    LoadAsDefinition(bytes, mode);
    return 0;
}
