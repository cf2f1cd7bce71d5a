#pragma once
// Pieces several dialogs are made of: the gradient buttons of the OK/Cancel rows and the
// read-only text controls of the message board and the error dialog.
#include "ui/GradientButton.h"
#include "ui/UiFonts.h"

#include <QTextEdit>

namespace quillon {

inline GradientButton* makeGradientButton(QWidget* parent, const QString& caption, const char* name, const QFont& font,
                                          const QRect& geometry)
{
    auto* b = new GradientButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(font);
    b->setGeometry(geometry);
    return b;
}

// Read-only plain text in 細明體 16 pixels with both scroll bars.
inline QTextEdit* makeReadOnlyMemo(QWidget* parent, QTextEdit::LineWrapMode wrap)
{
    auto* memo = new QTextEdit(parent);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setAcceptRichText(false);
    memo->setFont(uiFont(kMingFont, 16));
    memo->setLineWrapMode(wrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

} // namespace quillon
