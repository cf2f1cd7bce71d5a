#pragma once
// FieldSource: what the fields of a record type read their values from, the record it shows.
// A field asks only when it is read and the source's stamp has moved since it last asked, so
// moving the cursor costs nothing for the fields nobody reads.
#include <QByteArray>
#include <QByteArrayView>

namespace quillon {

// A field's value as its source hands it over: `bytes` followed by `pad` blanks. `bytes`
// points into the source's records (valid until the stamp moves) or into `own`.
struct FieldValue {
    QByteArrayView bytes;
    qint32 pad = 0;
    QByteArray own;
};

class FieldSource {
public:
    // Moves whenever the shown record changes.
    virtual const quint64* stamp() const = 0;
    // The value of the field at `index` in the shown record; `value` comes in empty.
    virtual void fillField(int index, FieldValue& value) = 0;

protected:
    ~FieldSource() = default;
};

} // namespace quillon
