// The start-up baselines, written on Qt directly.
#include "bare_startup.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

#include "report.h"

namespace {

const QColor BACKGROUND(0x80, 0x80, 0x80);
// The program's layout of its client area: the toolbar's band on top, the
// caption band at the foot, the slide centred between them.
constexpr int SLIDE_BAND_TOP = 40, SLIDE_BAND_BOTTOM = 43, CAPTION_BAND_HEIGHT = 45;
constexpr int CAPTION_PIXELS = 13;  // 10 pt at 96 dots per inch
constexpr int UI_PIXELS = 12;       // 9 pt, the toolkit's face for menus

// In the window's own format, converted once.
QImage first_slide() { return QImage(QStringLiteral(":/bitmaps/300.bmp")).convertToFormat(QImage::Format_RGB32); }

// As the toolkit does: the faces are stored unpacked and used where they lie.
void register_face(const char* file) {
    QResource res(QStringLiteral(":/fonts/") + QLatin1String(file));
    QByteArray data = res.compressionAlgorithm() == QResource::NoCompression
                          ? QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), res.size())
                          : res.uncompressedData();
    QFontDatabase::addApplicationFontFromData(data);
}

// The first slide's two caption lines from the compiled-in string table.
QStringList first_caption() {
    QStringList lines{QString(), QString()};
    QFile file(QStringLiteral(":/strings.txt"));
    if (!file.open(QIODevice::ReadOnly)) return lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (line.startsWith("500\t")) lines[0] = QString::fromLatin1(line.mid(4));
        if (line.startsWith("501\t")) {
            lines[1] = QString::fromLatin1(line.mid(4));
            break;
        }
    }
    return lines;
}

// Grey, the slide centred, and the caption box when it has lines.
class SlideView : public QWidget {
public:
    // `above` is the toolbar over it, which the program's band makes room for.
    SlideView(QImage slide, QStringList caption, const QWidget* above = nullptr)
        : slide_(std::move(slide)), caption_(std::move(caption)), above_(above) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        font_ = QFont(QStringLiteral("Liberation Sans"));
        font_.setPixelSize(CAPTION_PIXELS);
        font_.setBold(true);
    }
    long paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), BACKGROUND);
        int top = 0, bottom = height();
        if (!caption_.isEmpty()) {
            top = std::max(0, SLIDE_BAND_TOP - (above_ ? above_->height() : 0));
            bottom = height() - SLIDE_BAND_BOTTOM;
        }
        p.drawImage((width() - slide_.width()) / 2, top + (bottom - top - slide_.height()) / 2, slide_);
        if (!caption_.isEmpty()) {
            QRect box(2, height() - CAPTION_BAND_HEIGHT, width() - 4, CAPTION_BAND_HEIGHT - 3);
            p.fillRect(box, Qt::white);
            p.setPen(Qt::black);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.setFont(font_);
            QFontMetrics fm(font_);
            for (int i = 0; i < caption_.size(); ++i)
                p.drawText(box.left() + 4, box.top() + 4 + i * fm.height() + fm.ascent(), caption_[i]);
        }
        ++paints;
    }

private:
    QImage slide_;
    QStringList caption_;
    const QWidget* above_;
    QFont font_;
};

// Reports the first paint, or runs until ended when nobody asks.
int run(const SlideView& view, int report_fd) {
    if (report_fd < 0) return QApplication::exec();
    QElapsedTimer waited;
    waited.start();
    while (view.paints == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (view.paints == 0) return 3;
    report_stage(report_fd, "painted");
    return 0;
}

}  // namespace

int fair_startup_child(int argc, char** argv, int report_fd) {
    QApplication app(argc, argv);
    register_face("LiberationSans-Regular.ttf");
    QFont ui(QStringLiteral("Liberation Sans"));
    ui.setPixelSize(UI_PIXELS);
    QGuiApplication::setFont(ui);
    register_face("LiberationSans-Bold.ttf");

    QImage slide = first_slide();
    if (slide.isNull()) return 2;
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (const char* item : {"Reviews", "About...", "Exit", "Print setup"}) file->addAction(QString::fromLatin1(item));
    QMenu* arrange = window.menuBar()->addMenu(QStringLiteral("&Window"));
    for (const char* item : {"Tile", "Cascade"}) arrange->addAction(QString::fromLatin1(item));

    QToolBar* bar = window.addToolBar(QStringLiteral("Toolbar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    const char* const names[] = {"Previous", "Exit", "Next", "Info", "OrderForm", "Questions", "Reviews"};
    for (int i = 0; i < 7; ++i) {
        bar->addSeparator();
        QAction* a = bar->addAction(QIcon(QPixmap(QStringLiteral(":/bitmaps/%1.bmp").arg(201 + i))),
                                    QString::fromLatin1(names[i]));
        a->setCheckable(i >= 3);  // the four documents are toggles
    }

    auto* view = new SlideView(slide, first_caption(), bar);
    window.setCentralWidget(view);
    // Laid out for the available area, then maximized, as the program does.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    return run(*view, report_fd);
}

int slide_startup_child(int argc, char** argv, int report_fd) {
    QApplication app(argc, argv);
    QImage slide = first_slide();
    if (slide.isNull()) return 2;
    SlideView view(slide, {});
    view.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    view.show();
    return run(view, report_fd);
}
