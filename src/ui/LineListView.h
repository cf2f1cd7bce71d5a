#pragma once
// LineListView: a read-only view of one long text, line by line, that lays out only the lines
// on screen. Every line is one cell of the font high, the lines do not wrap, both scroll
// bars are always shown. The text is held once; a list of millions of lines opens as fast as
// it can be split at its line breaks. Whole lines are selected with the mouse (Shift extends)
// or all of them with Ctrl+A; Ctrl+C copies the selection.
#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillon {

class LineListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LineListView(QWidget* parent = nullptr);

    // Splits `text` at CR LF, LF or a lone CR; a final line break adds no empty line.
    void setText(QString text);
    void clear();

    qsizetype lineCount() const { return m_lines.size(); }
    QStringView line(qsizetype index) const { return m_lines.at(index); }
    QStringList lines() const;
    // The lines joined by LF, as a text control gives its plain text.
    QString toPlainText() const;

    // The height of every line and the margin around the text, in pixels.
    int lineHeight() const { return m_lineHeight; }
    static constexpr int kMargin = 4;

    // The first and last selected line; -1 when none is.
    qsizetype selectionStart() const;
    qsizetype selectionEnd() const;
    void selectAll();
    QString selectedText() const;
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void measure();
    void updateScrollBars();
    qsizetype lineAt(int y) const;

    QString m_text;
    QList<QStringView> m_lines;
    int m_lineHeight = 1;
    int m_contentWidth = 0;
    qsizetype m_anchor = -1, m_cursor = -1;
};

} // namespace quillon
