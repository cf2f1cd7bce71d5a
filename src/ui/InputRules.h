#pragma once
// Edits that take only some characters, up to a length, with the input method off: the VAN
// and the PDF passwords are typed in plain ASCII.
#include <QLineEdit>
#include <QValidator>

namespace quillon {

// Accepts a text when every character passes `allowed` and it is at most `maxLength` long.
class CharValidator final : public QValidator {
public:
    CharValidator(int maxLength, bool (*allowed)(QChar), QObject* parent)
        : QValidator(parent),
          m_max(maxLength),
          m_allowed(allowed)
    {}

    State validate(QString& input, int&) const override
    {
        if (input.size() > m_max) return Invalid;
        for (QChar c : input)
            if (!m_allowed(c)) return Invalid;
        return Acceptable;
    }

private:
    int m_max;
    bool (*m_allowed)(QChar);
};

inline void confineEdit(QLineEdit& edit, int maxLength, bool (*allowed)(QChar))
{
    edit.setMaxLength(maxLength);
    edit.setValidator(new CharValidator(maxLength, allowed, &edit));
    edit.setAttribute(Qt::WA_InputMethodEnabled, false);
    edit.setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

} // namespace quillon
