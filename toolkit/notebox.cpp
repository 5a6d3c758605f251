// A message box that costs one layout of its text. Qt's own box lays its
// word-wrapped label out again and again to find its size, on every show;
// a print job's note is shown after every job.
#include "notebox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "backend.h"

namespace {

constexpr const char* kNoteProperty = "xvt_note";
constexpr const char* kNoteTextProperty = "xvt_note_text";
constexpr int kMargin = 12;
constexpr int kGap = 12;
// Wider than this, the text wraps; about sixty characters of the UI font.
constexpr int kTextWidth = 420;
// What a window manager's frame may add on each side.
constexpr int kFrameAllowance = 16;

// The box is an alert, as Qt's own is, and its text one static text, so a
// screen reader says "alert", the title, the text and the button.
class NoteAccessible : public QAccessibleWidget {
public:
    explicit NoteAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->windowTitle() : QAccessibleWidget::text(t);
    }
};

class NoteTextAccessible : public QAccessibleWidget {
public:
    explicit NoteTextAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->property(kNoteTextProperty).toString() : QString();
    }
};

QAccessibleInterface* note_factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    if (w->property(kNoteProperty).isValid()) return new NoteAccessible(w);
    if (w->property(kNoteTextProperty).isValid()) return new NoteTextAccessible(w);
    return nullptr;
}

QStyle::StandardPixmap icon_of(NoteBox::Kind kind) {
    switch (kind) {
        case NoteBox::Kind::Warning: return QStyle::SP_MessageBoxWarning;
        case NoteBox::Kind::Critical: return QStyle::SP_MessageBoxCritical;
        default: return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

NoteBox::NoteBox(QWidget* owner) : QDialog(owner, kDialogFlags) {
    bool& installed = backend().process.note_accessible;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(note_factory);
    }
    setProperty(kNoteProperty, true);
    top_ = kMargin + add_title_strip(this, false);
    text_ = new QWidget(this);
    text_->setProperty(kNoteTextProperty, QString());
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    if (style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, this))
        ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void NoteBox::set(Kind kind, const QString& title, const QString& text) {
    setWindowTitle(title);
    text_->setProperty(kNoteTextProperty, text);

    const int dpi_scale = qMax(1, logicalDpiX() / 96);
    int x = kMargin;
    icon_ = QPixmap();
    int icon_size = 0;
    if (kind != Kind::Plain) {
        icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon_ = style()->standardIcon(icon_of(kind), nullptr, this).pixmap(QSize(icon_size, icon_size));
        icon_at_ = QPoint(kMargin, top_);
        x += icon_size + kGap;
    }
    // The one layout: short texts stay on one line, long ones wrap.
    laid_out_ = QStaticText(text);
    laid_out_.setTextFormat(Qt::PlainText);
    laid_out_.setPerformanceHint(QStaticText::AggressiveCaching);
    // A word longer than the line (a path) breaks anywhere, and the box
    // fits the screen, with its OK, however narrow the screen is.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid_out_.setTextOption(option);
    int wrap = kTextWidth * dpi_scale;
    if (const QScreen* s = parentWidget() ? parentWidget()->screen() : screen())
        wrap = qMax(80, qMin(wrap, s->availableGeometry().width() - x - 2 * kMargin - kFrameAllowance));
    laid_out_.setTextWidth(wrap);
    laid_out_.prepare(QTransform(), font());
    QSize text_size = laid_out_.size().toSize();
    if (text_size.height() <= fontMetrics().lineSpacing() + 1) {
        laid_out_.setTextWidth(-1);  // one line: as wide as it is
        laid_out_.prepare(QTransform(), font());
        text_size = laid_out_.size().toSize();
    }
    text_->setGeometry(x, top_, text_size.width(), text_size.height());

    const QSize button = ok_->sizeHint().expandedTo(QSize(80 * dpi_scale, 0));
    const int top_part = qMax(icon_size, text_size.height());
    const int width = qMax(x + text_size.width(), button.width() + kMargin) + kMargin;
    const int height = top_ + top_part + kGap + button.height() + kMargin;
    ok_->setGeometry(width - kMargin - button.width(), height - kMargin - button.height(), button.width(),
                     button.height());
    setFixedSize(width, height);
    update();
}

void NoteBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!icon_.isNull()) p.drawPixmap(icon_at_, icon_);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawStaticText(text_->geometry().topLeft(), laid_out_);
}
