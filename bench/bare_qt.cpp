// The one file of the program outside toolkit/ that includes Qt: a baseline
// has to be written on Qt directly to show what the toolkit adds.
#include "bare_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <map>

#include "report.h"

namespace {

constexpr int SLIDE_COUNT = 10;
const QColor BACKGROUND(0x80, 0x80, 0x80);

// In the window's own format: a 16-colour slide painted straight onto RGB32
// costs more than twice as much as converting it first.
QImage slide_image(int slide) {
    // Slide 0 is resource 300.bmp and slide 9 is 309.bmp. first_slide_pixels reads the rows as
    // 32-bit QRgb values and so relies on this format too.
    return QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(300 + slide)).convertToFormat(QImage::Format_RGB32);
}

// Shows an image it is handed and counts its paints.
class Canvas : public QWidget {
public:
    // Qt does not clear the widget before a paint, so the picture has to cover all of it;
    // BareSlideShow gives both the same size.
    Canvas() { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage picture;
    long paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        // Picture and widget share one coordinate system, so the exposed rectangle is both source
        // and target and nothing outside it is copied.
        p.drawImage(e->rect(), picture, e->rect());
        ++paints;
    }
};

// Drained the way the toolkit's testing surface drains, so that both sides
// pay the same for the loop itself.
void drain() {
    // Handling one event can post others, such as a layout request that leads to a repaint, so one
    // round is not enough. The fixed count ends the loop even when events keep arriving.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// 10 pt at 96 dots per inch, rounded as the toolkit rounds it.
constexpr int TEXT_PIXELS = 13;
constexpr int UI_PIXELS = 12;  // the toolkit's 9 pt for everything else
constexpr int TOOLBAR_HEIGHT = 40;

QFont text_font(bool serif) {
    QFont f(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
    f.setPixelSize(TEXT_PIXELS);
    f.setBold(true);
    return f;
}

// The compiled-in string table, read once as the toolkit reads it.
const std::map<int, QString>& strings() {
    // The first call pays for the reading. A file that does not open leaves an empty table, which
    // is kept and not tried again.
    static const std::map<int, QString> table = [] {
        std::map<int, QString> t;
        QFile file(QStringLiteral(":/strings.txt"));
        if (!file.open(QIODevice::ReadOnly)) return t;
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
            int tab = line.indexOf('\t');
            // A tab at 0 means no number before it, and -1 means no tab at all; both lines are
            // skipped. "500", a tab and "Hello" give t[500] = "Hello".
            if (line.startsWith('#') || tab <= 0) continue;
            bool ok = false;
            int id = line.left(tab).trimmed().toInt(&ok);
            // A number that occurs twice keeps its last text.
            if (ok) t[id] = QString::fromLatin1(line.mid(tab + 1));
        }
        return t;
    }();
    return table;
}

// Sees every event of the application, so it serves the demonstration's
// windows as well as the bare ones.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on to its receiver; true would swallow the paint being counted.
        return false;
    }
};

// Whether a widget has been painted since it was made.
class PaintSeen : public QObject {
public:
    using QObject::QObject;
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) seen = true;
        return false;
    }
};

// The sub-window owns the body, which owns the text, which owns the PaintSeen. Only the window is
// guarded: its pointer turns null when the window goes, while the other two would dangle, so check
// it before using them.
struct OpenDocument {
    QPointer<QMdiSubWindow> window;
    QPlainTextEdit* text = nullptr;
    PaintSeen* painted = nullptr;
};

}  // namespace

struct BareDocuments::Impl {
    QMdiArea area;
    std::vector<OpenDocument> open;  // newest last
    QMargins frame;                  // of a sub-window around its widget
};

BareDocuments::BareDocuments(int width, int height) : impl_(std::make_unique<Impl>()) {
    QImage behind(width, height, QImage::Format_RGB32);
    behind.fill(BACKGROUND);
    {
        // The inner block ends the painter before the image becomes the area's brush.
        QImage slide = slide_image(0);
        QPainter p(&behind);
        p.drawImage((width - slide.width()) / 2, (height - slide.height()) / 2, slide);
    }
    QMdiArea& area = impl_->area;
    area.setFrameShape(QFrame::NoFrame);
    area.setBackground(QBrush(behind));
    area.resize(width, height);
    area.show();
    // What a sub-window's frame and title add, to place its widget exactly.
    auto* probe = area.addSubWindow(new QWidget);
    probe->setGeometry(0, 0, 200, 150);
    probe->show();
    // right() and bottom() name the last pixel inside, hence the extra 1. A widget at x 4 and 192
    // wide has right() 195, so in a 200-wide sub-window the right margin is 200 - 195 - 1 = 4.
    impl_->frame =
        QMargins(probe->widget()->x(), probe->widget()->y(), probe->width() - probe->widget()->geometry().right() - 1,
                 probe->height() - probe->widget()->geometry().bottom() - 1);
    delete probe;
    drain();
}

BareDocuments::~BareDocuments() {
    // Deleting a null pointer does nothing, so a window that is already gone does no harm here.
    for (OpenDocument& d : impl_->open) delete d.window.data();
}

// Builds a toolbar above a read-only text, wraps both in a sub-window and drains, so that the
// first paint happens before the call returns. The combo boxes are connected to nothing; set_font
// changes the text directly.
void BareDocuments::open(const BareDocument& doc) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QToolBar;
    bar->setFixedHeight(TOOLBAR_HEIGHT);
    bar->addAction(QIcon(QPixmap(QStringLiteral(":/bitmaps/212.bmp"))), QStringLiteral("Close"));
    bar->addSeparator();
    bar->addAction(QIcon(QPixmap(QStringLiteral(":/bitmaps/211.bmp"))), QStringLiteral("Print"));
    bar->addSeparator();
    auto* sizes = new QComboBox;
    for (int pt = 10; pt <= 24; pt += 2) sizes->addItem(QString::number(pt));
    bar->addWidget(sizes);
    bar->addSeparator();
    auto* families = new QComboBox;
    families->addItems({QStringLiteral("Helvetica"), QStringLiteral("Times"), QStringLiteral("Courier")});
    bar->addWidget(families);
    column->addWidget(bar);

    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(text_font(false));
    QStringList lines;
    const std::map<int, QString>& table = strings();
    for (int id = doc.first_id; id < doc.first_id + doc.count; ++id) {
        auto it = table.find(id);
        // A number missing from the table still gives an empty line, so the document has doc.count
        // lines whatever the table holds.
        lines << (it == table.end() ? QString() : it->second);
    }
    text->setPlainText(lines.join(QLatin1Char('\n')));
    column->addWidget(text);

    OpenDocument d;
    d.text = text;
    d.painted = new PaintSeen(text);
    // A text edit paints on its viewport, so a filter on the edit itself would miss the text being
    // drawn. It is installed before show() to catch the first paint.
    text->viewport()->installEventFilter(d.painted);
    d.window = impl_->area.addSubWindow(body);
    d.window->setWindowTitle(QString::fromLatin1(doc.title.c_str()));
    // The document's rectangle is that of the body, and the frame is added around it. With margins
    // of 4, and 24 at the top, 400 by 300 at (20, 30) becomes 408 by 328 at (16, 6).
    d.window->setGeometry(QRect(doc.left, doc.top, doc.width, doc.height).marginsAdded(impl_->frame));
    d.window->show();
    impl_->open.push_back(d);
    drain();
}

void BareDocuments::close_newest() {
    if (impl_->open.empty()) return;
    delete impl_->open.back().window.data();
    impl_->open.pop_back();
    drain();
}

void BareDocuments::close_all() {
    for (OpenDocument& d : impl_->open) delete d.window.data();
    impl_->open.clear();
    drain();
}

void BareDocuments::set_font(bool serif) {
    if (impl_->open.empty()) return;
    // Only the newest document changes, and its window must still exist, since the text pointer is
    // not guarded.
    impl_->open.back().text->setFont(text_font(serif));
    drain();
}

int BareDocuments::painted() const {
    int n = 0;
    for (const OpenDocument& d : impl_->open)
        if (d.window && d.painted->seen) ++n;
    return n;
}

struct BarePrinter::Impl {
    QPageLayout layout;
    int resolution = 1200;
    QFont font;
};

// A printer made once, outside any timing, only for the page layout (A4,
// its margins) and resolution a high-resolution printer gets by default.
BarePrinter::BarePrinter() : impl_(std::make_unique<Impl>()) {
    QPrinter printer(QPrinter::HighResolution);
    impl_->layout = printer.pageLayout();
    impl_->resolution = printer.resolution();
    impl_->font = QFont(QStringLiteral("Liberation Mono"));
    impl_->font.setPixelSize(42);  // 10 pt at 300 units an inch
    impl_->font.setBold(true);
}

BarePrinter::~BarePrinter() = default;

// Returns the number of pages, or 0 when the file cannot be begun, continued or finished. No lines
// at all still make one page.
int BarePrinter::print(const std::string& path, const std::string& title, const std::vector<std::string>& lines) {
    constexpr int UNITS_PER_INCH = 300, LEFT = 50, FIRST_BASELINE = 75;
    const Impl& s = *impl_;
    int pages = 0;
    {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setTitle(QString::fromLatin1(title.c_str()));
        writer.setResolution(s.resolution);
        writer.setPageLayout(s.layout);
        QPainter p;
        if (!p.begin(&writer)) return 0;
        pages = 1;
        // Positions and font size are in 300ths of an inch. At a resolution of 1200 the scale is
        // 4, so the left margin of 50 lands on device unit 200.
        double scale = s.resolution / static_cast<double>(UNITS_PER_INCH);
        p.scale(scale, scale);
        p.setFont(s.font);
        p.setPen(Qt::black);
        QFontMetrics fm(s.font);
        int line_height = fm.leading() + fm.ascent() + fm.descent();
        int page_height = static_cast<int>(s.layout.paintRect(QPageLayout::Inch).height() * UNITS_PER_INCH);
        int baseline = FIRST_BASELINE;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                baseline += line_height;
                // A line that ends exactly at the foot still fits. With a page height of 3150,
                // line height 50 and descent 10, the 62nd line has baseline 3125 and stays, as
                // 3135 is within the page; the next would reach 3185 and starts a new page at 75.
                if (baseline + fm.descent() > page_height) {
                    if (!writer.newPage()) return 0;
                    ++pages;
                    baseline = FIRST_BASELINE;
                }
            }
            p.drawText(QPoint(LEFT, baseline), QString::fromLatin1(lines[i].c_str()));
        }
        // Ended by hand because the painter's destructor could not report a failure.
        if (!p.end()) return 0;
    }
    drain();
    return pages;
}

long paint_events() {
    // The filter is installed by the first call, which needs a running application and returns 0;
    // earlier paints are not counted. Take the difference between two calls to measure a step.
    static PaintCounter* counter = [] {
        auto* c = new PaintCounter(qApp);
        qApp->installEventFilter(c);
        return c;
    }();
    return counter->paints;
}

int bare_documents_child(int argc, char** argv, int report_fd, int width, int height,
                         const std::vector<BareDocument>& docs) {
    QApplication app(argc, argv);
    // The same faces from the same resources as the toolkit, which also
    // registers them on first use.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    QFont ui(QStringLiteral("Liberation Sans"));
    ui.setPixelSize(UI_PIXELS);
    QGuiApplication::setFont(ui);
    BareDocuments area(width, height);
    for (const BareDocument& d : docs) area.open(d);
    // The exit code is 3 when a document was never painted, and nothing is reported then.
    // Otherwise the report is made while all the windows are still open.
    if (area.painted() != static_cast<int>(docs.size())) return 3;
    report_memory(report_fd);
    return 0;
}

struct BareSlideShow::Impl {
    Canvas canvas;
    std::vector<BareCaption> captions;
    QFont font;
    // The canvas starts as plain background although this is 0, so the first advance() shows slide
    // 1 and the tenth shows slide 0.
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
        // Slides differ in size, so the whole picture is cleared or the edges of a larger one
        // would remain.
        p.fillRect(out.rect(), BACKGROUND);
        p.drawImage((out.width() - slide.width()) / 2, (out.height() - slide.height()) / 2, slide);
        // Captions repeat when there are fewer than slides: with 3, slide 7 takes number 1. The
        // list must not be empty, as the remainder by 0 is undefined.
        const BareCaption& c = s.captions[static_cast<size_t>(s.slide) % s.captions.size()];
        if (!c.first.empty() || !c.second.empty()) {
            // The same place as the program's caption band: in a picture 600 high it runs from 555
            // to 597, leaving 3 pixels below and 2 at each side.
            QRect box(2, out.height() - 45, out.width() - 4, 42);
            p.fillRect(box, Qt::white);
            p.setPen(Qt::black);
            // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so it is
            // shrunk to stay on the white box.
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.setFont(s.font);
            QFontMetrics fm(s.font);
            // drawText takes the baseline, not the top, so the ascent is added to the 4-pixel
            // inset.
            p.drawText(box.left() + 4, box.top() + 4 + fm.ascent(), QString::fromLatin1(c.first.c_str()));
            p.drawText(box.left() + 4, box.top() + 4 + fm.height() + fm.ascent(),
                       QString::fromLatin1(c.second.c_str()));
        }
    }
    // update() only schedules the paint; the drain delivers it, so each advance includes its own
    // repaint.
    s.canvas.update();
    drain();
}

long BareSlideShow::paints() const { return impl_->canvas.paints; }

BareBitmap first_slide_pixels() {
    BareBitmap b;
    QImage slide = slide_image(0);
    b.width = slide.width();
    b.height = slide.height();
    for (int y = 0; y < slide.height(); ++y) {
        auto* line = reinterpret_cast<const QRgb*>(slide.constScanLine(y));
        // Pixels go row by row from the top as 0xRRGGBB; the mask drops the unused high byte.
        for (int x = 0; x < slide.width(); ++x) b.rgb.push_back(line[x] & 0xFFFFFF);
    }
    return b;
}

bool write_first_slide(const std::string& path) { return write_slide(0, path); }

bool write_slide(int slide, const std::string& path) {
    QFile in(QStringLiteral(":/bitmaps/%1.bmp").arg(300 + slide)), out(QString::fromStdString(path));
    // The resource is opened first, so a slide that does not exist leaves the output file
    // untouched. The bytes are then copied as they are, without decoding.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    QByteArray data = in.readAll();
    // A short write or an error, which gives -1, counts as failure.
    return out.write(data) == data.size();
}
