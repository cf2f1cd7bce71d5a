/*
 * Reads stored records through a view of its own, leaving the record type's cursor where it is.
 * moveTo() points the view at a record, and the fields bound to it fetch their values when read.
 */
#include "record/RecordCursor.h"

#include "record/RecordType.h"

namespace quillon {

RecordCursor::RecordCursor(const RecordType& type) : m_type(type), m_view(type.m_view)
{
    m_view.showNothing();
    const QList<FieldDefinition>& defs = type.fieldDefine();
    m_fields.reserve(size_t(defs.size()));
    for (const FieldDefinition& def : defs) {
        m_fields.push_back(std::make_unique<Field>(def, nullptr));
        // A field's bound index equals its place in m_fields; readValues() relies on that.
        m_fields.back()->bind(&m_view, int(m_fields.size()) - 1);
    }
}

int RecordCursor::count() const
{
    return m_type.count();
}

void RecordCursor::moveTo(int recNo)
{
    m_recNo = recNo;
    if (recNo < 1 || recNo > count()) {
        m_view.showNothing();
        return;
    }
    // Record numbers start at 1 and store positions at 0, so record 1 is at(0).
    m_view.show(m_type.m_store->at(recNo - 1), false);
}

bool RecordCursor::readValues(Field* const* fields, size_t count, Field::Stored* values, bool* wide)
{
    RecordView::BarLine line;
    if (!m_view.barLine(line)) return false;
    for (size_t i = 0; i < count; ++i) {
        const int index = fields[i]->sourceIndex();
        Q_ASSERT(fields[i] == m_fields[size_t(index)].get());
        if (index == line.lineNoIndex) return false;
        line.value(index, values[i].bytes, values[i].blanks, &wide[i]);
    }
    return true;
}

Field& RecordCursor::field(QStringView name)
{
    const Field& own = m_type.field(name);
    return *m_fields[size_t(m_type.fields().indexOf(const_cast<Field*>(&own)))];
}

} // namespace quillon
