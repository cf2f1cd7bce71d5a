#pragma once
// WaitDialog: the please-wait dialog, shown without blocking while a file loads. Its animation
// is a sheet of paper flying from one folder to another.
#include <QDialog>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace quillon {

inline const QString kWaitCaption = QStringLiteral("請稍候...Wait...");

class WaitAnimation : public QWidget {
    Q_OBJECT
public:
    explicit WaitAnimation(QWidget* parent = nullptr);
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // 0..kFrames-1
    int frame() const { return m_frame; }
    void setFrame(int frame);
    static constexpr int kFrames = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};

class WaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitDialog(QWidget* parent = nullptr);

    // Sets the message, starts the animation, sets the wait cursor and shows the dialog
    // without blocking; it returns once the dialog is on screen with its message painted
    // (or after kExposeWaitMs). hideWait() closes it and gives the cursor back.
    void showWait(const QString& message);
    void hideWait();
    static constexpr int kExposeWaitMs = 2000;

    WaitAnimation* animation() const { return m_animation; }
    QLabel* messageLabel() const { return m_messageLabel; }

private:
    WaitAnimation* m_animation = nullptr;
    QLabel* m_messageLabel = nullptr;
    bool m_cursorSet = false;
};

} // namespace quillon
