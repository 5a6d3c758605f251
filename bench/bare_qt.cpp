// The one file of the program outside toolkit/ that includes Qt: a baseline
// has to be written on Qt directly to show what the toolkit adds.
#include "bare_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "report.h"

namespace {

constexpr int SLIDE_COUNT = 10;
const QColor BACKGROUND(0x80, 0x80, 0x80);

// In the window's own format: a 16-colour slide painted straight onto RGB32
// costs more than twice as much as converting it first.
QImage slide_image(int slide) {
    return QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(300 + slide)).convertToFormat(QImage::Format_RGB32);
}

// Shows an image it is handed and counts its paints.
class Canvas : public QWidget {
public:
    Canvas() { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage picture;
    long paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.drawImage(e->rect(), picture, e->rect());
        ++paints;
    }
};

// Drained the way the toolkit's testing surface drains, so that both sides
// pay the same for the loop itself.
void drain() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace

struct BareSlideShow::Impl {
    Canvas canvas;
    std::vector<BareCaption> captions;
    QFont font;
    int slide = 0;
};

BareSlideShow::BareSlideShow(int width, int height, std::vector<BareCaption> captions)
    : impl_(std::make_unique<Impl>()) {
    impl_->captions = std::move(captions);
    impl_->font = QFont(QStringLiteral("Liberation Sans"));
    impl_->font.setPixelSize(13);
    impl_->font.setBold(true);
    impl_->canvas.picture = QImage(width, height, QImage::Format_RGB32);
    impl_->canvas.picture.fill(BACKGROUND);
    impl_->canvas.resize(width, height);
    impl_->canvas.show();
    drain();
}

BareSlideShow::~BareSlideShow() = default;

void BareSlideShow::advance() {
    Impl& s = *impl_;
    s.slide = (s.slide + 1) % SLIDE_COUNT;
    QImage slide = slide_image(s.slide);
    QImage& out = s.canvas.picture;
    {
        QPainter p(&out);
        p.fillRect(out.rect(), BACKGROUND);
        p.drawImage((out.width() - slide.width()) / 2, (out.height() - slide.height()) / 2, slide);
        const BareCaption& c = s.captions[static_cast<size_t>(s.slide) % s.captions.size()];
        if (!c.first.empty() || !c.second.empty()) {
            QRect box(2, out.height() - 45, out.width() - 4, 42);
            p.fillRect(box, Qt::white);
            p.setPen(Qt::black);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.setFont(s.font);
            QFontMetrics fm(s.font);
            p.drawText(box.left() + 4, box.top() + 4 + fm.ascent(), QString::fromLatin1(c.first.c_str()));
            p.drawText(box.left() + 4, box.top() + 4 + fm.height() + fm.ascent(),
                       QString::fromLatin1(c.second.c_str()));
        }
    }
    s.canvas.update();
    drain();
}

long BareSlideShow::paints() const { return impl_->canvas.paints; }

int bare_startup_child(int argc, char** argv, int report_fd) {
    QApplication app(argc, argv);
    QImage slide = slide_image(0);
    if (slide.isNull()) return 2;
    Canvas canvas;
    QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    canvas.picture = QImage(avail.size(), QImage::Format_RGB32);
    canvas.picture.fill(BACKGROUND);
    {
        QPainter p(&canvas.picture);
        p.drawImage((avail.width() - slide.width()) / 2, (avail.height() - slide.height()) / 2, slide);
    }
    canvas.setGeometry(avail);
    canvas.show();
    QElapsedTimer waited;
    waited.start();
    while (canvas.paints == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (canvas.paints == 0) return 3;
    report_stage(report_fd, "painted");
    return 0;
}
