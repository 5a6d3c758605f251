// The box a message shows in: an icon, the text and OK. Its text is laid
// out once, when it is given, and drawn from that layout.
#pragma once

#include <QDialog>
#include <QStaticText>

class QPushButton;

class NoteBox final : public QDialog {
public:
    enum class Kind { Plain, Information, Warning, Critical };

    explicit NoteBox(QWidget* owner);
    void set(Kind kind, const QString& title, const QString& text);
    QPushButton* ok() const { return ok_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* text_;
    QPushButton* ok_;
    QStaticText laid_out_;
    QPixmap icon_;
    QPoint icon_at_;
    int top_ = 0;  // below the title strip, where the program draws its own
};
