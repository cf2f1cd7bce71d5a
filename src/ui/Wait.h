#pragma once
// TfrmWait: the please-wait dialog, shown without blocking while a file loads. Its animation
// is a sheet of paper flying from one folder to another.
#include <QDialog>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace quillon {

class TWaitAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TWaitAnimation(QWidget* parent = nullptr);
    void Start();
    void Stop();
    bool IsRunning() const { return m_timer.isActive(); }
    // 0..kFrames-1
    int Frame() const { return m_frame; }
    void SetFrame(int frame);
    static constexpr int kFrames = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};

class TfrmWait : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* parent = nullptr);

    // Sets the message, starts the animation and shows the dialog without blocking; pending
    // window messages run afterwards so that it is drawn at once.
    void ShowWait(const QString& message);
    void HideWait();

    TWaitAnimation* Animate1 = nullptr;
    QLabel* lblMessage = nullptr;
};

} // namespace quillon
