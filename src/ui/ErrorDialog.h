#pragma once
// ErrorDialog: shows the framed error list; prints it as a PDF, saves it as text.
#include "platform/Seams.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;

namespace quillon {

class LineListView;

class ErrorDialog : public QDialog {
    Q_OBJECT
public:
    // `seams` answers the save dialog, the shell and the boxes; its implementations outlive the dialog.
    explicit ErrorDialog(const Seams& seams, QWidget* parent = nullptr);

    // Shows the framed text modally; `ban` names the saved and printed files.
    void showErrorList(const QString& framedText, const QString& ban);
    // The same without waiting (screenshots, tests).
    void setErrorList(const QString& framedText, const QString& ban);

    // The lines of the text control, as its hard line breaks split them.
    QStringList lines() const;
    const QString& ban() const { return m_ban; }

    // The screen width the layout rule looks at; the real screen's unless set (tests).
    void setScreenWidth(std::function<int()> screenWidth) { m_screenWidth = std::move(screenWidth); }
    // The print button's work: the error-list PDF of these lines.
    using PrintHandler = std::function<void(const QStringList& lines, const QString& ban)>;
    void setPrintHandler(PrintHandler handler) { m_print = std::move(handler); }

    // Where the buttons go for a client width on a screen of the given width.
    struct ButtonPlaces {
        int printLeft, printWidth, saveLeft, saveWidth, closeLeft, closeWidth;
    };
    static ButtonPlaces layoutFor(int clientWidth, int screenWidth);

    LineListView* listView() const { return m_listView; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* closeButton() const { return m_closeButton; }

    void printList();
    void saveList();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeControls();
    void centreOnScreen();
    bool isCentred() const;

    LineListView* m_listView = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;

    Seams m_seams;
    QString m_ban;
    std::function<int()> m_screenWidth;
    PrintHandler m_print;
};

} // namespace quillon
